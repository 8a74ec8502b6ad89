// The game's sound on the browser's audio thread: plays the stereo frames the game sends (each
// message one interleaved Float32Array) in order, silence when the queue runs dry, and tells the
// game how many it has played and when, so the game keeps the queue just deep enough.
class Output extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.at = 0; // frames of chunks[0] already played
    this.played = 0;
    this.quanta = 0;
    this.port.onmessage = (e) => this.chunks.push(e.data);
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let i = 0;
    while (i < left.length && this.chunks.length) {
      const chunk = this.chunks[0];
      const n = Math.min(left.length - i, chunk.length / 2 - this.at);
      for (let k = 0; k < n; ++k) {
        left[i + k] = chunk[2 * (this.at + k)];
        right[i + k] = chunk[2 * (this.at + k) + 1];
      }
      i += n;
      this.at += n;
      if (this.at * 2 >= chunk.length) {
        this.chunks.shift();
        this.at = 0;
      }
    }
    this.played += i;
    left.fill(0, i);
    right.fill(0, i);
    if (++this.quanta % 8 === 0) this.port.postMessage([this.played, currentTime]);
    return true;
  }
}

registerProcessor('scrapyard-output', Output);
