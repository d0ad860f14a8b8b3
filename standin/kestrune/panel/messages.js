// The list of messages, newest first.

import {element, make, onClick} from '/dom.js';
import {command, quoted} from '/link.js';

const kMostShown = 400;

const kKinds = {
  sent: {name: 'sent', arrow: '→', says: 'to the bridge'},
  answer: {name: 'answers', arrow: '←', says: 'from the bridge'},
  state: {name: 'states', arrow: '←', says: 'from the bridge'},
  other: {name: 'other', arrow: '·', says: 'about the link'},
};

const list = element('messages');
const filter = element('filter');
const hidden = new Set();  // kinds that are filtered out

function kindOf(entry) {
  return entry.event in kKinds ? entry.event : 'other';
}

function arrowOf(entry) {
  return entry.event === 'echo' || entry.event === 'unreadable' ? kKinds.answer : kKinds[kindOf(entry)];
}

const seconds = (milliseconds) => `${(milliseconds / 1000).toFixed(1)} s`;

const kRequests = {1: 'start', 2: 'stop', 240: 'echo?', 253: 'state?'};

const kTexts = {
  sent(entry) {
    if (entry.id === undefined) {
      return ['raw', entry.text];
    }
    const details = [];
    if (entry.duration !== undefined) {
      details.push(seconds(entry.duration));
    }
    if (entry.quantity !== undefined) {
      details.push(`× ${entry.quantity}`);
    }
    if (entry.viewer) {
      details.push(`for ${entry.viewer}`);
    }
    return [`${kRequests[entry.type] ?? entry.type} ${entry.code ?? ''}`, details.join(' · ')];
  },
  answer(entry) {
    const details = [entry.code];
    if (entry.timeRemaining !== undefined) {
      details.push(`${seconds(entry.timeRemaining)} left`);
    }
    details.push(entry.message);
    return [entry.status, details.filter(Boolean).join(' · ')];
  },
  state: (entry) => [entry.state, entry.requestId ? 'as asked' : 'changed'],
  echo: () => ['echo', ''],
  connected: () => ['connected', 'the bridge is connected'],
  disconnected: (entry) => ['disconnected', entry.reason],
  listening: (entry) => ['listening', `port ${entry.port}`],
  closed: () => ['closed', 'new connections are refused'],
  running: (entry) => ['running', entry.effects.map(({code}) => code).join(', ') || 'nothing'],
  unreadable: (entry) => ['not understood', entry.text],
  warning: (entry) => ['warning', entry.message],
  error: (entry) => ['problem', entry.message],
};

const pad = (number, digits) => String(number).padStart(digits, '0');

function clockTime(at) {
  const date = new Date(at);
  return `${pad(date.getHours(), 2)}:${pad(date.getMinutes(), 2)}:${pad(date.getSeconds(), 2)}` +
         `.${pad(date.getMilliseconds(), 3)}`;
}

function isShown(entry) {
  if (hidden.has(kindOf(entry))) {
    return false;
  }
  const words = filter.value.toLowerCase().split(/\s+/).filter(Boolean);
  const text = JSON.stringify(entry).toLowerCase();
  return words.every((word) => text.includes(word));
}

// Returns the command that sends a request again.
function lineOf(entry) {
  if (entry.id === undefined) {
    return `raw ${entry.text}`;
  }
  if (entry.type !== 1) {
    return {2: `stop ${entry.id}`, 240: 'echo', 253: 'state'}[entry.type];
  }
  const options = ['duration', 'quantity', 'viewer'].filter((key) => key in entry);
  return ['send', quoted(entry.code), ...options.map((key) => `${key}=${quoted(String(entry[key]))}`)].join(' ');
}

function detailsOf(entry) {
  const text = JSON.stringify(entry);
  const copy = make('button', '', 'Copy');
  onClick(copy, () => navigator.clipboard.writeText(text).then(() => { copy.textContent = 'Copied'; }, String));
  const again = make('button', '', 'Send again');
  onClick(again, () => command(lineOf(entry)));
  return make('div', 'whole', make('pre', '', text), copy, ...entry.event === 'sent' ? [again] : []);
}

function rowOf(entry) {
  const [head, details] = kTexts[entry.event]?.(entry) ?? [entry.event, ''];
  const {arrow, says} = arrowOf(entry);
  const direction = make('span', 'direction', arrow);
  direction.ariaLabel = says;
  const summary = make('summary', '', make('span', 'time', clockTime(entry.at)), direction,
                       make('span', 'number', entry.id ? `#${entry.id}` : ''), make('span', 'head', head),
                       make('span', 'details', details));
  summary.title = JSON.stringify({...entry, at: undefined});
  const message = make('details', `message ${entry.event} ${entry.status ?? entry.state ?? ''}`, summary);
  message.addEventListener('toggle', () => message.append(detailsOf(entry)), {once: true});
  return make('li', '', message);
}

// Adds a message to the list unless a filter hides it.
export function addMessage(entry) {
  if (!isShown(entry)) {
    return;
  }
  list.prepend(rowOf(entry));
  if (list.childElementCount > kMostShown) {
    list.lastElementChild.remove();
  }
}

// Redraws the list with the newest messages that no filter hides.
export function drawMessages(messages) {
  const shown = messages.filter(isShown).slice(-kMostShown).reverse();
  list.replaceChildren(...shown.map(rowOf));
}

// `redraw` is called when a filter changes.
export function setUpMessages(redraw) {
  for (const [kind, {name}] of Object.entries(kKinds)) {
    const button = make('button', '', name);
    button.ariaPressed = 'true';
    button.addEventListener('click', () => {
      const wasHidden = hidden.delete(kind);
      if (!wasHidden) {
        hidden.add(kind);
      }
      button.ariaPressed = String(wasHidden);
      redraw();
    });
    element('kinds').append(button);
  }
  filter.addEventListener('input', redraw);
}
