// PNG for an indexed picture (colour type 3 with a PLTE chunk), written by
// hand: the zlib stream comes from the browser's CompressionStream when it
// has one, or is built from "stored" deflate blocks, which need no compressor.

const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes, crc = 0xffffffff) {
  for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return crc;
}

function adler32(bytes) {
  let a = 1, b = 0;
  for (let i = 0; i < bytes.length; i++) {
    a = (a + bytes[i]) % 65521;
    b = (b + a) % 65521;
  }
  return ((b << 16) | a) >>> 0;
}

// zlib header, deflate blocks of at most 65535 bytes each kept as they are,
// then the Adler-32 of the data, big-endian.
export function zlibStored(data) {
  const blocks = Math.max(1, Math.ceil(data.length / 65535));
  const out = new Uint8Array(2 + data.length + blocks * 5 + 4);
  const view = new DataView(out.buffer);
  out[0] = 0x78; out[1] = 0x01;  // deflate, 32 KiB window, no preset dictionary; 0x7801 % 31 == 0
  let at = 2;
  for (let start = 0, i = 0; i < blocks; i++, start += 65535) {
    const len = Math.min(65535, data.length - start);
    out[at] = i === blocks - 1 ? 1 : 0;  // BFINAL, BTYPE 00
    view.setUint16(at + 1, len, true);
    view.setUint16(at + 3, len ^ 0xffff, true);
    out.set(data.subarray(start, start + len), at + 5);
    at += 5 + len;
  }
  view.setUint32(at, adler32(data));
  return out;
}

export const hasCompressionStream = typeof CompressionStream === 'function';

// CompressionStream("deflate") is the zlib format (RFC 1950), as IDAT needs;
// "deflate-raw" would lack the header and the checksum.
export async function zlibCompressed(data) {
  const stream = new Blob([data]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function chunk(type, body) {
  const out = new Uint8Array(12 + body.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, body.length);
  for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
  out.set(body, 8);
  view.setUint32(8 + body.length, (crc32(out.subarray(4, 8 + body.length)) ^ 0xffffffff) >>> 0);
  return out;
}

// `pixels`: width*height palette indices; `palette`: 256*3 bytes of R, G, B.
export async function encodeIndexedPng(pixels, width, height, palette, { stored = !hasCompressionStream } = {}) {
  const raw = new Uint8Array((width + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (width + 1)] = 0;  // filter type None
    raw.set(pixels.subarray(y * width, (y + 1) * width), y * (width + 1) + 1);
  }
  const header = new Uint8Array(13);
  const hv = new DataView(header.buffer);
  hv.setUint32(0, width);
  hv.setUint32(4, height);
  header[8] = 8;  // bits per index
  header[9] = 3;  // indexed colour
  const idat = stored ? zlibStored(raw) : await zlibCompressed(raw);
  const parts = [
    new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('PLTE', palette.subarray(0, 256 * 3)),
    chunk('IDAT', idat),
    chunk('IEND', new Uint8Array(0)),
  ];
  const png = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) { png.set(p, at); at += p.length; }
  return png;
}

export function toDataUrl(bytes, type = 'image/png') {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return `data:${type};base64,${btoa(s)}`;
}
