// The list of effects and the form that starts the chosen one.

import {element, make} from '/dom.js';
import {command, quoted} from '/link.js';

const kKeptKey = 'form';

let entries = [];   // every effect, in the catalogue's order
let shown = [];     // the entries that match the search
let chosen = null;
let kept = {arguments: {}};  // the last duration and the last argument of each code, stored in the browser

function readKept() {
  try {
    kept = {...kept, ...JSON.parse(localStorage.getItem(kKeptKey))};
  } catch {
    // Storage is blocked, or the stored text is not valid JSON: keep the defaults.
  }
}

function keep() {
  kept.duration = element('duration').value;
  if (chosen.arguments.length > 0) {
    kept.arguments[chosen.code] = element('argument').value;
  }
  try {
    localStorage.setItem(kKeptKey, JSON.stringify(kept));
  } catch {
    // Storage is blocked or full.
  }
}

function optionId(entry) {
  return `effect-${entry.code}`;
}

// Splits `word` into an argument and a level if it is the code of `entry` with an argument, for example weapl_dagger_3.
// Otherwise returns null.
function partsOf(entry, word) {
  const [family, argument, level = ''] = word.split('_');
  const isCode = family === entry.code && entry.arguments.includes(argument) && (level === '' || entry.takesLevel);
  return isCode ? {argument, level} : null;
}

function matches(entry, words) {
  const text = `${entry.code} ${entry.summary} ${entry.group} ${entry.arguments.join(' ')}`.toLowerCase();
  return words.every((word) => text.includes(word) || partsOf(entry, word));
}

function optionOf(entry) {
  const code = make('code', '', entry.code + (entry.arguments.length > 0 ? '_…' : ''));
  const mark = entry.kind === 'timed' ? [make('i', '', 'timed')] : [];
  const option = make('div', 'effect', code, make('span', '', entry.summary), ...mark);
  option.id = optionId(entry);
  option.role = 'option';
  option.dataset.code = entry.code;
  option.setAttribute('aria-selected', String(entry === chosen));
  return option;
}

function drawList() {
  const words = element('search').value.toLowerCase().split(/\s+/).filter(Boolean);
  shown = entries.filter((entry) => matches(entry, words));
  const groups = new Map(shown.map((entry) => [entry.group, shown.filter((other) => other.group === entry.group)]));
  element('list').replaceChildren(...[...groups].map(([name, members]) => {
    const heading = make('h3', '', name);
    heading.role = 'presentation';
    const group = make('div', '', heading, ...members.map(optionOf));
    group.role = 'group';
    group.ariaLabel = name;
    return group;
  }));
  if (shown.length === 0) {
    element('list').append(make('p', 'empty', 'No matching effects.'));
  }
}

function choose(entry, {reveal = false} = {}) {
  if (!entry) {
    return;
  }
  document.getElementById(chosen && optionId(chosen))?.setAttribute('aria-selected', 'false');
  chosen = entry;
  const option = document.getElementById(optionId(entry));
  option?.setAttribute('aria-selected', 'true');
  element('list').setAttribute('aria-activedescendant', optionId(entry));
  if (reveal) {
    option?.scrollIntoView({block: 'nearest'});
  }
  element('chosen-code').textContent = entry.code;
  element('chosen-summary').textContent = entry.summary;
  element('chosen-tags').replaceChildren(
    make('span', `tag ${entry.kind}`, entry.kind),
    make('span', 'tag', entry.waitsInSafeArea ? 'refused in safe areas' : 'runs in safe areas'));
  element('chosen-refusals').textContent = entry.refusedWhen && `Refused when: ${entry.refusedWhen}`;
  const options = entry.arguments.map((argument) => new Option(argument, argument));
  element('argument').replaceChildren(...options);
  if (entry.arguments.includes(kept.arguments[entry.code])) {
    element('argument').value = kept.arguments[entry.code];
  }
  const searched = partsOf(entry, element('search').value.trim().toLowerCase());
  if (searched) {
    element('argument').value = searched.argument;
    element('level').value = searched.level;
  }
  show('argument-field', options.length > 0);
  show('level-field', entry.takesLevel);
  show('duration-field', entry.kind === 'timed');
  element('problem').textContent = '';
  check();
}

// A hidden field is also disabled, so that `check` ignores it.
function show(id, isShown) {
  element(id).hidden = !isShown;
  element(id).querySelector('input, select').disabled = !isShown;
}

const hasNoEnd = () => chosen.kind === 'timed' && !(Number(element('duration').value) > 0);

// Shows each field's problem beside it, and warns if the effect would have no end. Returns the first invalid field or
// null.
function check() {
  let first = null;
  for (const input of element('composer').querySelectorAll('input[type=number]')) {
    const isWrong = !input.disabled && !input.checkValidity();
    const warning = input.id === 'duration' && hasNoEnd() ? 'no end: stop it by hand' : '';
    input.parentElement.querySelector('.wrong').textContent = isWrong ? input.validationMessage : warning;
    first ??= isWrong ? input : null;
  }
  return first;
}

function lineOfForm() {
  let code = chosen.code;
  if (chosen.arguments.length > 0) {
    code += `_${element('argument').value}`;
  }
  if (chosen.takesLevel && element('level').value !== '') {
    code += `_${element('level').value}`;
  }
  const words = ['send', code];
  if (chosen.kind === 'timed') {
    words.push(`duration=${Math.round(Number(element('duration').value) * 1000)}`);
  }
  if (element('quantity').value !== '') {
    words.push(`quantity=${Number(element('quantity').value)}`);  // "1e3" is a number here, but not at the prompt
  }
  if (element('viewer').value !== '') {
    words.push(`viewer=${quoted(element('viewer').value)}`);
  }
  return words.join(' ');
}

async function start() {
  const wrong = check();
  if (wrong) {
    wrong.focus();
    return;
  }
  element('problem').textContent = await command(lineOfForm());
}

function move(step) {
  const index = shown.indexOf(chosen);
  choose(shown[Math.min(Math.max(index + step, 0), shown.length - 1)], {reveal: true});
}

const kMoves = {ArrowDown: 1, ArrowUp: -1, PageDown: 10, PageUp: -10, Home: -Infinity, End: Infinity};

function onListKey(event) {
  if (event.key in kMoves) {
    move(kMoves[event.key]);
  } else if (event.key === 'Enter') {
    element('composer').requestSubmit();
  } else {
    return;
  }
  event.preventDefault();
}

function onSearchKey(event) {
  if (event.key === 'ArrowDown' || event.key === 'Enter') {
    choose(shown[0], {reveal: true});
    element('list').focus();
    event.preventDefault();
  }
}

function onAnyKey(event) {
  const isTyping = event.target.matches('input, select, textarea');
  if (event.key === '/' && !isTyping && !event.ctrlKey && !event.metaKey) {
    element('search').focus();
    event.preventDefault();
  }
}

export function setUpEffects(all) {
  entries = all;
  readKept();
  element('duration').value = kept.duration ?? element('duration').value;
  chosen = all.find((entry) => entry.kind === 'timed') ?? all[0];
  drawList();
  choose(chosen, {reveal: true});
  element('search').addEventListener('input', drawList);
  element('search').addEventListener('keydown', onSearchKey);
  element('list').addEventListener('keydown', onListKey);
  element('list').addEventListener('click', (event) => {
    const option = event.target.closest('.effect');
    choose(entries.find((entry) => entry.code === option?.dataset.code));
  });
  element('list').addEventListener('dblclick', (event) => {
    if (event.target.closest('.effect')) {
      element('composer').requestSubmit();
    }
  });
  element('composer').addEventListener('input', () => {
    check();
    keep();
  });
  element('composer').addEventListener('submit', (event) => {
    event.preventDefault();
    start();
  });
  document.addEventListener('keydown', onAnyKey);
}
