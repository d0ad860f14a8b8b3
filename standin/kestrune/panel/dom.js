// Helpers for the page's elements.

export const element = (id) => document.getElementById(id);

export function make(name, className, ...content) {
  const made = document.createElement(name);
  made.className = className;
  made.append(...content);
  return made;
}

// Calls `run` on every click. Shows the problem that it returns, if any, at the end of the effect's form.
export function onClick(button, run) {
  button.addEventListener('click', async () => {
    element('problem').textContent = await run() ?? '';
  });
}
