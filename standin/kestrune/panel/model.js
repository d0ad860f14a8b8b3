// What the panel knows, worked out from what has been told. No page is touched here.

const kKeptMessages = 5000;
const kKeptTimes = 1000;

const kType = {start: 1, stop: 2, echo: 240, state: 253};

// `isTimed` says of a code whether its effect lasts.
export function newModel(isTimed) {
  return {
    isTimed,
    connected: false,
    state: null,          // null: not told since the bridge connected
    running: new Map(),   // timed effects by request id
    sentAt: new Map(),    // of requests without an answer, by id
    answerTimes: [],      // milliseconds, the oldest first
    messages: [],         // the oldest first
    requests: new Map(),  // the last start or stop request of each id
  };
}

// The milliseconds that a running effect has left at the moment `now`.
export function timeLeft(effect, now) {
  if (effect.hasNoEnd) {
    return Infinity;
  }
  return effect.paused ? effect.left : Math.max(0, effect.left - (now - effect.since));
}

// The value that the share `part` of `values` does not exceed; null without values.
export function percentile(values, part) {
  if (values.length === 0) {
    return null;
  }
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.max(0, Math.ceil(part * sorted.length) - 1)];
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

function takeSent(model, told) {
  if (told.id === undefined) {
    return;  // raw bytes
  }
  model.sentAt.set(told.id, told.at);
  if (told.type === kType.start || told.type === kType.stop) {
    model.requests.set(told.id, told);
  }
}

function takeAnswer(model, told) {
  noteAnswerTime(model, told.id, told.at);
  const known = model.running.get(told.id);
  const request = model.requests.get(told.id);
  if (told.timeRemaining !== undefined) {
    const restarted = told.status === 'Success' || !known;
    model.running.set(told.id, {
      id: told.id,
      code: told.code ?? known?.code ?? '?',
      viewer: request?.viewer ?? '',
      total: restarted ? told.timeRemaining : Math.max(known.total, told.timeRemaining),
      left: told.timeRemaining,
      since: told.at,
      paused: told.status === 'Paused',
    });
  } else if (told.status === 'Success' && request?.type === kType.start && model.isTimed(request.code)) {
    // Applied without a duration: the bridge does not end it, but undoes it when told to stop its code.
    model.running.set(told.id, {id: told.id, code: request.code, viewer: request.viewer ?? '', hasNoEnd: true});
  } else if (told.status === 'Success' || told.status === 'Finished') {
    model.running.delete(told.id);
  }
}

// A new game that connects is loading. If it is the same one behind a loading screen, the bridge's next answer shows
// the effect as running again.
function loseAllIfGameIsNew(model, state) {
  if (state !== 'Unknown' && state !== 'Loading') {
    return;
  }
  for (const effect of model.running.values()) {
    effect.isLost = true;
  }
}

// What ended while the bridge was away ended without a word.
function dropEnded(model, now) {
  for (const [id, effect] of model.running) {
    if (timeLeft(effect, now) === 0) {
      model.running.delete(id);
    }
  }
}

const kTakers = {
  connected(model, told) {
    model.connected = true;
    model.state = null;
    dropEnded(model, told.at);
  },
  disconnected(model) {
    model.connected = false;
    model.sentAt.clear();
  },
  sent: takeSent,
  answer: takeAnswer,
  state(model, told) {
    if (model.state === null) {
      loseAllIfGameIsNew(model, told.state);
    }
    model.state = told.state;
    noteAnswerTime(model, told.requestId, told.at);
  },
  echo(model, told) {
    noteAnswerTime(model, told.id, told.at);
  },
};

// Takes one thing told, in the order in which they were.
export function take(model, told) {
  kTakers[told.event]?.(model, told);
  model.messages.push(told);
  if (model.messages.length > kKeptMessages) {
    model.messages.shift();
  }
}
