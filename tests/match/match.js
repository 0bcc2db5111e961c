'use strict';
// Plays fast games of the engine against itself through UCI, two engine
// processes a game, and fails on any illegal move, time forfeit or protocol
// error: an unknown or malformed line, an illegal principal variation or
// ponder move, a missing answer, output on standard error, or an exit code
// other than 0 after "quit".
//
// node match.js ENGINE [GAMES] [PARALLEL]
// chess.js (from the npm registry) judges the moves; run.sh installs it.

const { spawn } = require('child_process');
const { Worker, isMainThread, parentPort } = require('worker_threads');
const { Chess } = require('chess.js');

const enginePath = process.argv[2];
function cpuCount() {
  const os = require('os');
  return os.availableParallelism ? os.availableParallelism() : os.cpus().length;
}
const GAMES = Number(process.argv[3] || 20);
// Two engines a game, both thinking at once when they ponder: leave the
// machine some room so that nobody loses on time for want of a processor.
const PARALLEL = Number(process.argv[4] || Math.max(1, Math.min(4, Math.floor(cpuCount() / 2) - 1)));
const BASE_MS = 1000; // each side's clock at the start
const INC_MS = 30; // added after each move
const MAX_PLIES = 150; // then the game is given up as a draw
const GRACE_MS = 3000; // how long past its clock an answer may take before it counts as hung

const MOVE = '[a-h][1-8][a-h][1-8][qrbn]?';
const LINE_FORMS = [
  /^id name Vornik \S+ ZQ (32|64)-bit$/,
  /^id author Quillmark$/,
  /^option name \S+ type (spin|check|string|combo|button)( .*)?$/,
  /^uciok$/,
  /^readyok$/,
  /^info depth \d+$/,
  new RegExp(`^info currmove (${MOVE}) currmovenumber [1-9]\\d*$`),
  new RegExp(
    `^info depth \\d+ score (cp|mate) -?\\d+( upperbound| lowerbound)? time \\d+ nodes \\d+ nps \\d+ pv((?: ${MOVE})*)$`),
  /^info nodes \d+ nps \d+ time \d+$/,
  new RegExp(`^bestmove (${MOVE}|0000)( ponder (${MOVE}))?$`),
];

// A small seeded generator, so that every run plays the same openings.
function makeRandom(seed) {
  let s = seed >>> 0;
  return (n) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

function uciOf(m) {
  return m.from + m.to + (m.promotion || '');
}

// Plays coordinate moves on a copy of fen; the copy, or null at the first
// move that is not legal.
function playMoves(fen, moves) {
  const board = new Chess(fen);
  for (const text of moves) {
    const m = { from: text.slice(0, 2), to: text.slice(2, 4) };
    if (text.length > 4) m.promotion = text[4];
    try {
      board.move(m);
    } catch (e) {
      return null;
    }
  }
  return board;
}

class Engine {
  constructor(name) {
    this.name = name;
    this.lines = [];
    this.waiters = [];
    this.partial = '';
    this.root = null; // FEN of the position of the running search
    this.failure = null;
    this.proc = spawn(enginePath, [], { stdio: ['pipe', 'pipe', 'pipe'] });
    this.exited = new Promise((resolve) => this.proc.on('exit', (code, signal) => resolve({ code, signal })));
    this.proc.on('exit', (code, signal) => {
      if (!this.quitting) this.fail(`exited unasked (code ${code}, signal ${signal})`);
    });
    this.proc.stdout.setEncoding('utf8');
    this.proc.stdout.on('data', (chunk) => this.receive(chunk));
    this.proc.stderr.setEncoding('utf8');
    this.proc.stderr.on('data', (chunk) => this.fail(`wrote to standard error: ${chunk.trim()}`));
    this.proc.stdin.on('error', () => {});
  }

  fail(why) {
    if (!this.failure) this.failure = `${this.name}: ${why}`;
    for (const w of this.waiters.splice(0)) w.reject(new Error(this.failure));
  }

  send(cmd) {
    if (this.failure) throw new Error(this.failure);
    this.proc.stdin.write(cmd + '\n');
  }

  receive(chunk) {
    const parts = (this.partial + chunk).split('\n');
    this.partial = parts.pop();
    for (const line of parts) {
      this.check(line);
      this.lines.push(line);
      for (let i = 0; i < this.waiters.length; i++) {
        const w = this.waiters[i];
        if (w.pred(line)) {
          this.waiters.splice(i, 1);
          clearTimeout(w.timer);
          w.resolve(line);
          break;
        }
      }
    }
  }

  // Every line must have one of the known forms, and every move in it must be
  // legal where the running search stands. The form is checked at once; the
  // moves by the judge thread, so that judging them never holds up an answer
  // whose time is being taken.
  check(line) {
    const form = LINE_FORMS.find((re) => re.test(line));
    if (!form) return this.fail(`malformed line [${line}]`);
    if (this.root) judge.postMessage({ engine: this.name, root: this.root, line, groups: [...form.exec(line)] });
  }

  // Resolves once every line received so far has been judged.
  judged() {
    const token = nextToken++;
    return new Promise((resolve) => {
      flushes.set(token, resolve);
      judge.postMessage({ flush: token });
    });
  }

  // The next line that pred accepts, within timeoutMs.
  waitFor(pred, timeoutMs, what) {
    if (this.failure) return Promise.reject(new Error(this.failure));
    return new Promise((resolve, reject) => {
      const w = { pred, resolve, reject, timer: null };
      w.timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        this.fail(`no ${what} within ${timeoutMs} ms`);
        reject(new Error(this.failure));
      }, timeoutMs);
      this.waiters.push(w);
    });
  }

  async handshake(options) {
    this.send('uci');
    await this.waitFor((l) => l === 'uciok', 10000, 'uciok');
    for (const [name, value] of options) this.send(`setoption name ${name} value ${value}`);
    this.send('isready');
    await this.waitFor((l) => l === 'readyok', 10000, 'readyok');
  }

  async newGame() {
    this.send('ucinewgame');
    this.send('isready');
    await this.waitFor((l) => l === 'readyok', 10000, 'readyok');
  }

  async quit() {
    this.quitting = true;
    this.send('quit');
    const timer = setTimeout(() => this.proc.kill('SIGKILL'), 10000);
    const { code, signal } = await this.exited;
    clearTimeout(timer);
    if (code !== 0) this.fail(`quit with code ${code}, signal ${signal}`);
    if (this.failure) throw new Error(this.failure);
  }
}

// One game. Odd games ponder, every other pair uses the book; each starts
// with two random plies so that the games differ.
async function playGame(index) {
  const ponder = index % 2 === 1;
  const book = index % 4 >= 2;
  const rnd = makeRandom(index + 1);
  const options = [
    ['Hash', '4'],
    ['Ponder', String(ponder)],
    ['OwnBook', String(book)],
  ];
  const engines = [new Engine(`game ${index} white`), new Engine(`game ${index} black`)];
  for (const e of engines) enginesByName.set(e.name, e);
  try {
    for (const e of engines) await e.handshake(options);
    for (const e of engines) await e.newGame();

    const board = new Chess();
    const moves = [];
    for (let i = 0; i < 2; i++) {
      const legal = board.moves({ verbose: true });
      const m = legal[rnd(legal.length)];
      board.move(m);
      moves.push(uciOf(m));
    }
    const clock = [BASE_MS, BASE_MS];
    const pondering = [null, null]; // the move each engine ponders on
    const goArgs = () => `wtime ${clock[0]} btime ${clock[1]} winc ${INC_MS} binc ${INC_MS}`;

    while (!board.isGameOver() && moves.length < MAX_PLIES) {
      const side = board.turn() === 'w' ? 0 : 1;
      const e = engines[side];
      const position = `position startpos moves ${moves.join(' ')}`;
      let start;
      if (pondering[side] !== null && pondering[side] === moves[moves.length - 1]) {
        e.send('ponderhit');
        start = Date.now();
      } else {
        if (pondering[side] !== null) {
          e.send('stop');
          await e.waitFor((l) => l.startsWith('bestmove '), GRACE_MS, 'bestmove after stop');
        }
        e.root = board.fen();
        e.send(position);
        e.send(`go ${goArgs()}`);
        start = Date.now();
      }
      pondering[side] = null;
      const answer = await e.waitFor((l) => l.startsWith('bestmove '), clock[side] + GRACE_MS, 'bestmove');
      const elapsed = Date.now() - start;
      clock[side] -= elapsed;
      if (clock[side] < 0)
        throw new Error(`${e.name}: lost on time (${elapsed} ms for one move, ${clock[side] + elapsed} ms left before it; ` +
                        `last lines: ${e.lines.slice(-4).join(' | ')})`);
      clock[side] += INC_MS;

      const words = answer.split(' ');
      const best = words[1];
      try {
        board.move({ from: best.slice(0, 2), to: best.slice(2, 4), promotion: best[4] });
      } catch (err) {
        throw new Error(`${e.name}: illegal move ${best} in ${board.fen()}`);
      }
      moves.push(best);

      if (ponder && words[2] === 'ponder' && !board.isGameOver()) {
        const guess = words[3];
        const after = playMoves(board.fen(), [guess]);
        if (!after) throw new Error(`${e.name}: ponder move ${guess} is not legal in ${board.fen()}`);
        e.root = after.fen();
        e.send(`position startpos moves ${moves.join(' ')} ${guess}`);
        e.send(`go ponder ${goArgs()}`);
        pondering[side] = guess;
      } else {
        e.root = null;
      }
    }
    for (let side = 0; side < 2; side++) {
      if (pondering[side] !== null) {
        engines[side].send('stop');
        await engines[side].waitFor((l) => l.startsWith('bestmove '), GRACE_MS, 'bestmove after stop');
      }
    }
    for (const e of engines) await e.quit();
    for (const e of engines) {
      await e.judged();
      if (e.failure) throw new Error(e.failure);
    }

    let result = '1/2-1/2';
    let reason = 'move limit';
    if (board.isCheckmate()) {
      result = board.turn() === 'w' ? '0-1' : '1-0';
      reason = 'checkmate';
    } else if (board.isStalemate()) reason = 'stalemate';
    else if (board.isInsufficientMaterial()) reason = 'insufficient material';
    else if (board.isThreefoldRepetition()) reason = 'repetition';
    else if (board.isDraw()) reason = 'fifty moves';
    return { index, result, reason, plies: moves.length, ponder, book };
  } finally {
    for (const e of engines) if (e.proc.exitCode === null && !e.quitting) e.proc.kill('SIGKILL');
  }
}

// The judge thread: replays the moves of every line from its search's root.
// Successive variations of a search share most of their moves, so the
// positions after each judged prefix are kept until the root changes.
function judgeThread() {
  const prefixes = new Map(); // engine -> { root, positions }
  function legalLine(engine, root, moves) {
    let p = prefixes.get(engine);
    if (!p || p.root !== root) {
      p = { root, positions: new Map([['', root]]) };
      prefixes.set(engine, p);
    }
    let k = moves.length;
    while (!p.positions.has(moves.slice(0, k).join(' '))) k--;
    if (k === moves.length) return true;
    const board = new Chess(p.positions.get(moves.slice(0, k).join(' ')));
    for (; k < moves.length; k++) {
      const text = moves[k];
      try {
        board.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
      } catch (e) {
        return false;
      }
      p.positions.set(moves.slice(0, k + 1).join(' '), board.fen());
    }
    return true;
  }
  parentPort.on('message', (msg) => {
    if (msg.flush !== undefined) return parentPort.postMessage({ flushed: msg.flush });
    const { engine, root, line, groups: m } = msg;
    let failure = null;
    if (line.startsWith('info currmove ')) {
      if (!legalLine(engine, root, [m[1]])) failure = `currmove ${m[1]} is not legal in ${root}`;
    } else if (line.startsWith('info depth ') && line.includes(' pv')) {
      const pv = m[3].trim() === '' ? [] : m[3].trim().split(' ');
      if (!legalLine(engine, root, pv)) failure = `variation [${pv.join(' ')}] is not legal in ${root}`;
    } else if (line.startsWith('bestmove ')) {
      if (m[1] === '0000') {
        if (new Chess(root).moves().length > 0) failure = `bestmove 0000 with legal moves in ${root}`;
      } else if (!legalLine(engine, root, m[3] ? [m[1], m[3]] : [m[1]])) {
        failure = `[${line}] is not legal in ${root}`;
      }
    }
    if (failure) parentPort.postMessage({ engine, failure });
  });
}

let judge = null;
const flushes = new Map();
const enginesByName = new Map();
let nextToken = 0;

async function main() {
  if (!enginePath) {
    console.error('usage: node match.js ENGINE [GAMES] [PARALLEL]');
    process.exit(2);
  }
  judge = new Worker(__filename);
  judge.on('message', (msg) => {
    if (msg.flushed !== undefined) {
      flushes.get(msg.flushed)();
      flushes.delete(msg.flushed);
    } else {
      enginesByName.get(msg.engine).fail(msg.failure);
    }
  });
  judge.on('error', (err) => {
    console.log(`judge thread failed: ${err.message}`);
    process.exit(1);
  });
  const results = [];
  const errors = [];
  let next = 0;
  async function worker() {
    while (next < GAMES) {
      const index = next++;
      try {
        const r = await playGame(index);
        results.push(r);
        console.log(`game ${r.index}: ${r.result} by ${r.reason} after ${r.plies} plies` +
                    `${r.ponder ? ', pondering' : ''}${r.book ? ', with book' : ''}`);
      } catch (err) {
        errors.push(`game ${index}: ${err.message}`);
        console.log(`game ${index}: FAILED: ${err.message}`);
      }
    }
  }
  await Promise.all(Array.from({ length: Math.max(1, PARALLEL) }, worker));
  const count = (res) => results.filter((r) => r.result === res).length;
  console.log(`${results.length} games: ${count('1-0')} won by White, ${count('0-1')} by Black, ` +
              `${count('1/2-1/2')} drawn`);
  for (const e of errors) console.log(`failure: ${e}`);
  process.exit(errors.length === 0 && results.length === GAMES ? 0 : 1);
}

if (isMainThread) main();
else judgeThread();
