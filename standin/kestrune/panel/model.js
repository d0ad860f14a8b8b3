// The panel's model, computed from the events.

const kKeptMessages = 5000;
const kKeptTimes = 1000;

const kType = {start: 1, stop: 2, echo: 240, state: 253};

// `isTimed(code)` returns true if the code's effect is timed.
export function newModel(isTimed) {
  return {
    isTimed,
    connected: false,
    state: null,          // null until the bridge has reported it after connecting
    running: new Map(),   // timed effects by request id
    sentAt: new Map(),    // send times of unanswered requests, by id
    answerTimes: [],      // milliseconds, oldest first
    messages: [],         // oldest first
    requests: new Map(),  // the last start or stop request of each id
  };
}

// Returns the remaining milliseconds of a running effect at `now`.
export function timeLeft(effect, now) {
  if (effect.hasNoEnd) {
    return Infinity;
  }
  return effect.paused ? effect.left : Math.max(0, effect.left - (now - effect.since));
}

// Returns the percentile of `values` by the nearest-rank method, or null if there are no values. A `fraction` of 0.99 is
// the 99th percentile.
export function percentile(values, fraction) {
  if (values.length === 0) {
    return null;
  }
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.max(0, Math.ceil(fraction * sorted.length) - 1)];
}

function noteAnswerTime(model, id, at) {
  const sent = model.sentAt.get(id);
  if (sent === undefined) {
    return;
  }
  model.sentAt.delete(id);
  model.answerTimes.push(at - sent);
  if (model.answerTimes.length > kKeptTimes) {
    model.answerTimes.shift();
  }
}

function takeSent(model, entry) {
  if (entry.id === undefined) {
    return;  // raw bytes
  }
  model.sentAt.set(entry.id, entry.at);
  if (entry.type === kType.start || entry.type === kType.stop) {
    model.requests.set(entry.id, entry);
  }
}

function takeAnswer(model, entry) {
  noteAnswerTime(model, entry.id, entry.at);
  const known = model.running.get(entry.id);
  const request = model.requests.get(entry.id);
  if (entry.timeRemaining !== undefined) {
    const restarted = entry.status === 'Success' || !known;
    model.running.set(entry.id, {
      id: entry.id,
      code: entry.code ?? known?.code ?? '?',
      viewer: request?.viewer ?? '',
      total: restarted ? entry.timeRemaining : Math.max(known.total, entry.timeRemaining),
      left: entry.timeRemaining,
      since: entry.at,
      paused: entry.status === 'Paused',
    });
  } else if (entry.status === 'Success' && request?.type === kType.start && model.isTimed(request.code)) {
    // Without a duration, a timed effect lasts until a stop request with its code.
    model.running.set(entry.id, {id: entry.id, code: request.code, viewer: request.viewer ?? '', hasNoEnd: true});
  } else if (entry.status === 'Success' || entry.status === 'Finished') {
    model.running.delete(entry.id);
  }
}

// If the first state after connecting is Unknown or Loading, assumes that the game has restarted and lost its effects.
// If it was only showing a loading screen, the next answer about each effect shows that effect as running again.
function loseAllIfGameIsNew(model, state) {
  if (state !== 'Unknown' && state !== 'Loading') {
    return;
  }
  for (const effect of model.running.values()) {
    effect.isLost = true;
  }
}

// Removes effects that ended while the bridge was disconnected, since no answer reported their end.
function dropEnded(model, now) {
  for (const [id, effect] of model.running) {
    if (timeLeft(effect, now) === 0) {
      model.running.delete(id);
    }
  }
}

const kHandlers = {
  connected(model, entry) {
    model.connected = true;
    model.state = null;
    dropEnded(model, entry.at);
  },
  disconnected(model) {
    model.connected = false;
    model.sentAt.clear();
  },
  sent: takeSent,
  answer: takeAnswer,
  state(model, entry) {
    if (model.state === null) {
      loseAllIfGameIsNew(model, entry.state);
    }
    model.state = entry.state;
    noteAnswerTime(model, entry.requestId, entry.at);
  },
  echo(model, entry) {
    noteAnswerTime(model, entry.id, entry.at);
  },
};

// Updates the model with one event. Events must be passed in order.
export function take(model, entry) {
  kHandlers[entry.event]?.(model, entry);
  model.messages.push(entry);
  if (model.messages.length > kKeptMessages) {
    model.messages.shift();
  }
}
