// Elements of the page.

export const element = (id) => document.getElementById(id);

export function make(name, className, ...content) {
  const made = document.createElement(name);
  made.className = className;
  made.append(...content);
  return made;
}

// Carries out what `button` is for; `run` may return what is wrong, which shows below the form.
export function onClick(button, run) {
  button.addEventListener('click', async () => {
    element('problem').textContent = await run() ?? '';
  });
}
