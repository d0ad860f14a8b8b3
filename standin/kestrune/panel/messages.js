// Everything that was said, the newest first.

const kMostShown = 400;

const kKinds = {
  sent: {name: 'sent', arrow: '→', says: 'to the bridge'},
  answer: {name: 'answers', arrow: '←', says: 'from the bridge'},
  state: {name: 'states', arrow: '←', says: 'from the bridge'},
  other: {name: 'other', arrow: '·', says: 'about the link'},
};

const list = document.getElementById('messages');
const filter = document.getElementById('filter');
const kinds = document.getElementById('kinds');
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
  unreadable: (told) => ['not understood', told.text],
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

function cell(className, text) {
  const part = document.createElement('span');
  part.className = className;
  part.textContent = text;
  return part;
}

function rowOf(told) {
  const row = document.createElement('li');
  const [head, details] = kTexts[told.event]?.(told) ?? [told.event, ''];
  const {arrow, says} = arrowOf(told);
  row.className = `message ${told.event} ${told.status ?? told.state ?? ''}`;
  row.title = JSON.stringify({...told, at: undefined});
  const direction = cell('direction', arrow);
  direction.ariaLabel = says;
  row.append(cell('time', clockTime(told.at)), direction, cell('number', told.id ? `#${told.id}` : ''),
             cell('head', head), cell('details', details));
  return row;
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

// Shows all of them anew.
export function drawMessages(messages) {
  const wanted = messages.filter(isWanted).slice(-kMostShown).reverse();
  list.replaceChildren(...wanted.map(rowOf));
}

// `redraw` is called when other messages are wanted.
export function setUpMessages(redraw) {
  for (const [kind, {name}] of Object.entries(kKinds)) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = name;
    button.ariaPressed = 'true';
    button.addEventListener('click', () => {
      const wasHidden = hidden.delete(kind);
      if (!wasHidden) {
        hidden.add(kind);
      }
      button.ariaPressed = String(wasHidden);
      redraw();
    });
    kinds.append(button);
  }
  filter.addEventListener('input', redraw);
}
