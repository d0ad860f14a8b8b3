// Sets up the page and updates it with every event.

import {element, onClick} from '/dom.js';
import {setUpEffects} from '/effects.js';
import {codes, command, listen} from '/link.js';
import {addMessage, drawMessages, setUpMessages} from '/messages.js';
import {newModel, percentile, take} from '/model.js';
import {drawRunning, stopLine} from '/running.js';

const allCodes = await codes();
const timedCodes = new Set(allCodes.filter(({kind}) => kind === 'timed').map(({code}) => code));
const isTimed = (code) => timedCodes.has(code.split('_')[0]);

let model = newModel(isTimed);
let isLive = false;      // true once the stored events have arrived, until the connection to kestrune is lost
let clockAhead = 0;      // milliseconds by which kestrune's clock is ahead of this page's
let isMoving = false;    // true while the bars are redrawn every frame

function setLamp(lamp, text, kind) {
  if (lamp.textContent !== text) {
    lamp.textContent = text;
  }
  lamp.dataset.kind = kind;
}

const kStateKinds = {Ready: 'good', SafeArea: 'good', Loading: 'wait', Resting: 'wait', Dead: 'bad'};

function milliseconds(value) {
  return value === null ? '–' : `${value < 10 ? value.toFixed(1) : Math.round(value)} ms`;
}

function drawFacts() {
  if (!isLive) {
    setLamp(element('bridge'), 'kestrune is gone', 'bad');
  } else {
    setLamp(element('bridge'), model.connected ? 'connected' : 'not connected', model.connected ? 'good' : 'bad');
  }
  const state = model.connected ? model.state ?? '…' : '–';
  setLamp(element('state'), state, kStateKinds[state] ?? 'none');
  element('median').textContent = milliseconds(percentile(model.answerTimes, 0.5));
  element('percentile').textContent = milliseconds(percentile(model.answerTimes, 0.99));
}

function drawBars() {
  drawRunning(model, Date.now() + clockAhead, dismiss);
}

function dismiss(id) {
  model.running.delete(id);
  drawBars();
}

// Redraws the bars now, and then on every frame while any running effect has an end.
function moveBars() {
  drawBars();
  isMoving = [...model.running.values()].some((effect) => !effect.isLost && !effect.hasNoEnd);
  if (isMoving) {
    requestAnimationFrame(moveBars);
  }
}

// Redraws the facts and the bars together, so that they never disagree.
function draw() {
  drawFacts();
  if (isMoving) {
    drawBars();
  } else {
    moveBars();
  }
}

listen({
  begin() {
    model = newModel(isTimed);
    isLive = false;
  },
  entry(entry) {
    take(model, entry);
    if (!isLive) {
      return;
    }
    clockAhead = entry.at - Date.now();
    addMessage(entry);
    draw();
  },
  live({connected}) {
    model.connected = connected;
    isLive = true;
    drawMessages(model.messages);
    draw();
    // Asks for the state, since the event that reported it may be too old to be stored.
    if (model.connected && model.state === null) {
      command('state');
    }
  },
  lost() {
    isLive = false;
    model.connected = false;
    draw();
  },
});

for (const button of document.querySelectorAll('[data-command]')) {
  onClick(button, () => command(button.dataset.command));
}
onClick(element('stop-all'), async () => {
  const withoutEnd = [...model.running.values()].filter((effect) => effect.hasNoEnd && !effect.isLost);
  let problem = '';
  for (const line of ['stopall', ...withoutEnd.map(stopLine)]) {
    problem = await command(line);
  }
  return problem;
});
setUpMessages(() => drawMessages(model.messages));
setUpEffects(allCodes);
