// Elements of the page.

export const element = (id) => document.getElementById(id);

export function make(name, className, ...content) {
  const made = document.createElement(name);
  made.className = className;
  made.append(...content);
  return made;
}

// Calls `run` on a click. A problem that it returns is shown below the form.
export function onClick(button, run) {
  button.addEventListener('click', async () => {
    element('problem').textContent = await run() ?? '';
  });
}
