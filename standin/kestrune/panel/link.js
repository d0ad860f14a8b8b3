// The connection to kestrune, which serves this page.

// Listens to kestrune's events: first the stored ones, then new ones. Calls `begin` before the stored events, `entry`
// for each event, `live` after the stored events, and `lost` when the connection is lost. The browser then reconnects
// automatically, and kestrune sends the stored events again.
export function listen({begin, entry, live, lost}) {
  const source = new EventSource('/events');
  source.addEventListener('begin', begin);
  source.addEventListener('told', (event) => entry(JSON.parse(event.data)));
  source.addEventListener('live', (event) => live(JSON.parse(event.data)));
  source.addEventListener('error', lost);
}

// Runs `line` as a command. Returns the problem, or an empty string on success.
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
    return 'kestrune does not respond; is it still running?';
  }
}

// Returns `text` quoted, so that it is one word of a line.
export function quoted(text) {
  return `"${text.replace(/[\\"]/g, '\\$&')}"`;
}

export async function codes() {
  return (await fetch('/codes')).json();
}
