// Everything that was said, the newest first.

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
const hidden = new Set();  // the kinds that are not wanted

function kindOf(told) {
  return told.event in kKinds ? told.event : 'other';
}

function arrowOf(told) {
  return told.event === 'echo' || told.event === 'unreadable' ? kKinds.answer : kKinds[kindOf(told)];
}

const seconds = (milliseconds) => `${(milliseconds / 1000).toFixed(1)} s`;

const kRequests = {1: 'start', 2: 'stop', 240: 'echo?', 253: 'state?'};

const kTexts = {
  sent(told) {
    if (told.id === undefined) {
      return ['raw', told.text];
    }
    const details = [];
    if (told.duration !== undefined) {
      details.push(seconds(told.duration));
    }
    if (told.quantity !== undefined) {
      details.push(`× ${told.quantity}`);
    }
    if (told.viewer) {
      details.push(`for ${told.viewer}`);
    }
    return [`${kRequests[told.type] ?? told.type} ${told.code ?? ''}`, details.join(' · ')];
  },
  answer(told) {
    const details = [told.code];
    if (told.timeRemaining !== undefined) {
      details.push(`${seconds(told.timeRemaining)} left`);
    }
    details.push(told.message);
    return [told.status, details.filter(Boolean).join(' · ')];
  },
  state: (told) => [told.state, told.requestId ? 'as asked' : 'changed'],
  echo: () => ['echo', ''],
  connected: () => ['connected', 'the bridge is here'],
  disconnected: (told) => ['disconnected', told.reason],
  listening: (told) => ['listening', `port ${told.port}`],
  closed: () => ['closed', 'no further connections are taken'],
  running: (told) => ['running', told.effects.map(({code}) => code).join(', ') || 'nothing'],
  unreadable: (told) => ['not understood', told.text],
  warning: (told) => ['warning', told.message],
  error: (told) => ['problem', told.message],
};

const pad = (number, digits) => String(number).padStart(digits, '0');

function clockTime(at) {
  const date = new Date(at);
  return `${pad(date.getHours(), 2)}:${pad(date.getMinutes(), 2)}:${pad(date.getSeconds(), 2)}` +
         `.${pad(date.getMilliseconds(), 3)}`;
}

function isWanted(told) {
  if (hidden.has(kindOf(told))) {
    return false;
  }
  const words = filter.value.toLowerCase().split(/\s+/).filter(Boolean);
  const text = JSON.stringify(told).toLowerCase();
  return words.every((word) => text.includes(word));
}

// The line that sends what was sent once more.
function lineOf(told) {
  if (told.id === undefined) {
    return `raw ${told.text}`;
  }
  if (told.type !== 1) {
    return {2: `stop ${told.id}`, 240: 'echo', 253: 'state'}[told.type];
  }
  const options = ['duration', 'quantity', 'viewer'].filter((key) => key in told);
  return ['send', quoted(told.code), ...options.map((key) => `${key}=${quoted(String(told[key]))}`)].join(' ');
}

// What an open message shows: all of it, and what can be done with it.
function wholeOf(told) {
  const text = JSON.stringify(told);
  const copy = make('button', '', 'Copy');
  onClick(copy, () => navigator.clipboard.writeText(text).then(() => { copy.textContent = 'Copied'; }, String));
  const again = make('button', '', 'Send again');
  onClick(again, () => command(lineOf(told)));
  return make('div', 'whole', make('pre', '', text), copy, ...told.event === 'sent' ? [again] : []);
}

function rowOf(told) {
  const [head, details] = kTexts[told.event]?.(told) ?? [told.event, ''];
  const {arrow, says} = arrowOf(told);
  const direction = make('span', 'direction', arrow);
  direction.ariaLabel = says;
  const summary = make('summary', '', make('span', 'time', clockTime(told.at)), direction,
                       make('span', 'number', told.id ? `#${told.id}` : ''), make('span', 'head', head),
                       make('span', 'details', details));
  summary.title = JSON.stringify({...told, at: undefined});
  const message = make('details', `message ${told.event} ${told.status ?? told.state ?? ''}`, summary);
  message.addEventListener('toggle', () => message.append(wholeOf(told)), {once: true});
  return make('li', '', message);
}

// Shows one more message.
export function addMessage(told) {
  if (!isWanted(told)) {
    return;
  }
  list.prepend(rowOf(told));
  if (list.childElementCount > kMostShown) {
    list.lastElementChild.remove();
  }
}

// Shows all of them again.
export function drawMessages(messages) {
  const wanted = messages.filter(isWanted).slice(-kMostShown).reverse();
  list.replaceChildren(...wanted.map(rowOf));
}

// `redraw` is called when other messages are wanted.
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
