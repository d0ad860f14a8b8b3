// Shows a bar for each running timed effect.

import {element, make} from '/dom.js';
import {command} from '/link.js';
import {timeLeft} from '/model.js';

const bars = new Map();  // by request id

function newBar() {
  const item = make('li', 'bar');
  item.innerHTML = `
    <div class="bar-text"><code></code><span class="bar-who"></span><span class="bar-left"></span></div>
    <div class="bar-track" role="progressbar" aria-valuemin="0"><div class="bar-fill"></div></div>
    <button type="button" class="stop">Stop</button>`;
  const find = (selector) => item.querySelector(selector);
  return {item, code: find('code'), who: find('.bar-who'), left: find('.bar-left'), track: find('.bar-track'),
          fill: find('.bar-fill'), button: find('button')};
}

function describe(effect, connected, left) {
  if (effect.isLost) {
    return 'lost with the game';
  }
  if (effect.hasNoEnd) {
    return 'no end';
  }
  const seconds = `${(left / 1000).toFixed(1)} s`;
  if (effect.paused) {
    return `paused · ${seconds}`;
  }
  return connected ? seconds : `bridge away · ${seconds}`;
}

// Returns the command that stops an effect. For an effect without an end, the command names the code, since the bridge
// keeps no record of the request.
export function stopLine(effect) {
  return `stop ${effect.hasNoEnd ? effect.code : effect.id}`;
}

function drawBar(bar, effect, {connected, now, dismiss}) {
  const left = timeLeft(effect, now);
  bar.code.textContent = effect.code;
  bar.who.textContent = effect.viewer ? `#${effect.id} · ${effect.viewer}` : `#${effect.id}`;
  bar.left.textContent = describe(effect, connected, left);
  const part = effect.total > 0 ? left / effect.total : 0;
  bar.fill.style.transform = `scaleX(${effect.isLost ? 0 : effect.hasNoEnd ? 1 : part})`;
  bar.track.ariaValueMax = String(effect.total ?? 0);
  bar.track.ariaValueNow = String(Number.isFinite(left) ? Math.round(left) : 0);
  bar.track.ariaLabel = `${effect.code}, time left`;
  bar.button.textContent = effect.isLost ? 'Dismiss' : 'Stop';
  bar.button.ariaLabel = `${bar.button.textContent} ${effect.code}, request ${effect.id}`;
  bar.button.onclick = () => effect.isLost ? dismiss(effect.id) : command(stopLine(effect));
  bar.item.classList.toggle('paused', Boolean(effect.paused));
  bar.item.classList.toggle('away', !connected);
}

// `now` is the time by kestrune's clock, in milliseconds. `dismiss` removes a lost effect by its id.
export function drawRunning(model, now, dismiss) {
  for (const [id, bar] of bars) {
    if (!model.running.has(id)) {
      bar.item.remove();
      bars.delete(id);
    }
  }
  for (const [id, effect] of model.running) {
    if (!bars.has(id)) {
      bars.set(id, newBar());
      element('running').append(bars.get(id).item);
    }
    drawBar(bars.get(id), effect, {connected: model.connected, now, dismiss});
  }
  element('nothing-runs').hidden = bars.size > 0;
  element('running-count').textContent = [...model.running.values()].filter(({isLost}) => !isLost).length || '';
}
