// The way to the program that serves this page.

// Calls `begin` when a history starts, `told` for each thing told, `live` at the history's end, with what holds then, and
// `lost` when the program is gone; the browser comes back by itself, and then everything is told afresh.
export function listen({begin, told, live, lost}) {
  const source = new EventSource('/events');
  source.addEventListener('begin', begin);
  source.addEventListener('told', (event) => told(JSON.parse(event.data)));
  source.addEventListener('live', (event) => live(JSON.parse(event.data)));
  source.addEventListener('error', lost);
}

// Carries out a line as if typed at the prompt. Returns what is wrong with it; empty when nothing is.
export async function command(line) {
  try {
    const reply = await fetch('/command', {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify({line}),
    });
    const isJson = reply.headers.get('Content-Type')?.startsWith('application/json');
    return isJson ? (await reply.json()).problem ?? '' : await reply.text();
  } catch {
    return 'kestrune does not answer: has it ended?';
  }
}

// `text` as one word of a line.
export function quoted(text) {
  return `"${text.replace(/[\\"]/g, '\\$&')}"`;
}

export async function codes() {
  return (await fetch('/codes')).json();
}
