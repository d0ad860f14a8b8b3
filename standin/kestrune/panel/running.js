// A bar for each timed effect that runs.

import {command} from '/link.js';
import {timeLeft} from '/model.js';

const list = document.getElementById('running');
const nothing = document.getElementById('nothing-runs');
const bars = new Map();  // by request id

function newBar(id) {
  const item = document.createElement('li');
  item.className = 'bar';
  item.innerHTML = `
    <div class="bar-text"><code></code><span class="bar-who"></span><span class="bar-left"></span></div>
    <div class="bar-track" role="progressbar" aria-valuemin="0"><div class="bar-fill"></div></div>
    <button type="button" class="stop">Stop</button>`;
  item.querySelector('button').addEventListener('click', () => command(`stop ${id}`));
  const find = (selector) => item.querySelector(selector);
  return {item, code: find('code'), who: find('.bar-who'), left: find('.bar-left'), track: find('.bar-track'),
          fill: find('.bar-fill'), button: find('button')};
}

function describe(effect, connected, left) {
  const seconds = `${(left / 1000).toFixed(1)} s`;
  if (effect.paused) {
    return `paused · ${seconds}`;
  }
  return connected ? seconds : `bridge away · ${seconds}`;
}

function drawBar(bar, effect, connected, now) {
  const left = timeLeft(effect, now);
  bar.code.textContent = effect.code;
  bar.who.textContent = effect.viewer ? `#${effect.id} · ${effect.viewer}` : `#${effect.id}`;
  bar.left.textContent = describe(effect, connected, left);
  bar.fill.style.transform = `scaleX(${effect.total > 0 ? left / effect.total : 0})`;
  bar.track.ariaValueMax = String(effect.total);
  bar.track.ariaValueNow = String(Math.round(left));
  bar.track.ariaLabel = `${effect.code}, time left`;
  bar.button.ariaLabel = `Stop ${effect.code}, request ${effect.id}`;
  bar.item.classList.toggle('paused', effect.paused);
  bar.item.classList.toggle('away', !connected);
}

// `now` by the clock that the things told carry.
export function drawRunning(model, now) {
  for (const [id, bar] of bars) {
    if (!model.running.has(id)) {
      bar.item.remove();
      bars.delete(id);
    }
  }
  for (const [id, effect] of model.running) {
    if (!bars.has(id)) {
      bars.set(id, newBar(id));
      list.append(bars.get(id).item);
    }
    drawBar(bars.get(id), effect, model.connected, now);
  }
  nothing.hidden = bars.size > 0;
}
