// A scene as a zip, and a zip as a share link: poly1.txt to poly8.txt at
// the zip's root, deflated, the zip in the address's fragment as
// #scene=BASE64URL (RFC 4648 section 5, no padding). The fragment never
// goes to the server.
//
// Reading a link trusts nothing in it. The zip's central directory is read
// here, and every entry's sizes checked against the bounds below, before
// anything is inflated; inflation then goes in small pieces and stops as
// soon as it gives more than the entry's header said, so a zip bomb costs
// no more than the bytes of the link. What goes wrong is one line, never an
// exception.
//
// fflate (bundled beside the page as fflate.js) is passed in, so that node
// can use the same code with its own copy.

import { MaxFileBytes, PlaceCount, PlaceName } from './constants.js';

export { MaxFileBytes };
export const MaxEntries = PlaceCount;
// The zip of eight files of the largest size, stored, with their headers.
export const MaxZipBytes = MaxEntries * (MaxFileBytes + 1024) + 1024;
export const Prefix = '#scene=';

// Inflation goes this many bytes of input at a time: deflate gives at most
// about 1032 bytes for one, so a piece never makes more than about 1 MB.
const InflatePiece = 1024;
// A fixed time in every entry, so that one scene always gives one link.
const Mtime = new Date(1980, 0, 1, 12, 0, 0);

let crcTable = null;
function crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

export function toBase64url(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  }
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The bytes, or null where the text is not base64url without padding.
export function fromBase64url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The zip of `files` (a Map or object of name -> bytes; null entries are
// left out), in place order.
export function zipScene(fflate, files) {
  const entries = files instanceof Map ? Array.from(files) : Object.entries(files);
  const zippable = {};
  for (const [name, bytes] of entries.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) {
    if (bytes) zippable[name] = [bytes, { level: 9, mtime: Mtime }];
  }
  return fflate.zipSync(zippable);
}

export function sceneLink(fflate, address, files) {
  return `${address.replace(/#.*$/, '')}${Prefix}${toBase64url(zipScene(fflate, files))}`;
}

class Refusal extends Error {}

function refuse(line) {
  throw new Refusal(line);
}

// The place files of a zip: { files: Map of poly1.txt..poly8.txt (lower
// case) -> bytes, ignored: [names] }, or a Refusal.
function readZip(fflate, zip) {
  const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  const u16 = (at) => view.getUint16(at, true);
  const u32 = (at) => view.getUint32(at, true);
  const notZip = 'The link\'s scene is cut short, or is not a zip.';
  // The end of the central directory: within the last 22 + 65535 bytes.
  let end = -1;
  for (let at = zip.length - 22; at >= 0 && at >= zip.length - 22 - 0xffff; --at) {
    if (u32(at) === 0x06054b50 && at + 22 + u16(at + 20) === zip.length) {
      end = at;
      break;
    }
  }
  if (end < 0) refuse(notZip);
  const count = u16(end + 10);
  if (u16(end + 4) !== 0 || u16(end + 6) !== 0 || u16(end + 8) !== count) {
    refuse('The link\'s zip is split over several parts, which a scene cannot be.');
  }
  if (count > MaxEntries) {
    refuse(`The link's zip holds ${count} entries: a scene has at most ${MaxEntries} files.`);
  }
  const directorySize = u32(end + 12);
  const directoryAt = u32(end + 16);
  if (directoryAt + directorySize > end) refuse(notZip);

  const decoder = new TextDecoder('utf-8', { fatal: false });
  const entries = [];
  let at = directoryAt;
  for (let i = 0; i < count; ++i) {
    if (at + 46 > directoryAt + directorySize || u32(at) !== 0x02014b50) refuse(notZip);
    const nameLength = u16(at + 28);
    const next = at + 46 + nameLength + u16(at + 30) + u16(at + 32);
    if (next > directoryAt + directorySize) refuse(notZip);
    entries.push({
      flags: u16(at + 8),
      method: u16(at + 10),
      crc: u32(at + 16),
      packed: u32(at + 20),
      size: u32(at + 24),
      local: u32(at + 42),
      name: decoder.decode(zip.subarray(at + 46, at + 46 + nameLength)),
    });
    at = next;
  }

  // Every size is checked before anything is inflated.
  const files = new Map();
  const ignored = [];
  const taken = [];
  for (const entry of entries) {
    const name = entry.name;
    if (!PlaceName.test(name)) {
      ignored.push(name.endsWith('/') ? `${name} (a folder)` : `${name} (not poly1.txt to poly8.txt)`);
      continue;
    }
    const place = name.toLowerCase();
    if (files.has(place)) refuse(`The link's zip holds ${place} twice.`);
    if (entry.flags & 1) refuse(`${name} in the link's zip is encrypted.`);
    if (entry.method !== 0 && entry.method !== 8) {
      refuse(`${name} in the link's zip is compressed in a way a scene cannot be (method ${entry.method}).`);
    }
    if (entry.size > MaxFileBytes) {
      refuse(`${name} in the link's zip has ${entry.size} bytes, more than the ${MaxFileBytes} a polygon file may have.`);
    }
    const local = entry.local;
    if (local + 30 > directoryAt || u32(local) !== 0x04034b50) refuse(notZip);
    const dataAt = local + 30 + u16(local + 26) + u16(local + 28);
    if (dataAt + entry.packed > directoryAt) refuse(notZip);
    if (entry.method === 0 && entry.packed !== entry.size) refuse(notZip);
    files.set(place, null);
    taken.push({ entry, place, data: zip.subarray(dataAt, dataAt + entry.packed) });
  }

  for (const { entry, place, data } of taken) {
    const bytes = entry.method === 0 ? data.slice() : inflate(fflate, data, entry);
    if (crc32(bytes) !== entry.crc) refuse(`${entry.name} in the link's zip is damaged (its CRC does not match).`);
    files.set(place, bytes);
  }
  return { files, ignored };
}

// The entry's data inflated, in pieces, refused as soon as it gives more
// than the header's size.
function inflate(fflate, data, entry) {
  const out = new Uint8Array(entry.size);
  let length = 0;
  let over = false;
  const stream = new fflate.Inflate((chunk) => {
    if (over || length + chunk.length > out.length) {
      over = true;
      return;
    }
    out.set(chunk, length);
    length += chunk.length;
  });
  try {
    for (let at = 0; at < data.length && !over; at += InflatePiece) {
      const end = Math.min(at + InflatePiece, data.length);
      stream.push(data.subarray(at, end), end === data.length);
    }
    if (data.length === 0) stream.push(data, true);
  } catch (error) {
    refuse(`${entry.name} in the link's zip is damaged (${error && error.message ? error.message : error}).`);
  }
  if (over) {
    refuse(`${entry.name} in the link's zip inflates to more than the ${entry.size} bytes its header gives.`);
  }
  if (length !== entry.size) {
    refuse(`${entry.name} in the link's zip inflates to ${length} bytes, not the ${entry.size} its header gives.`);
  }
  return out;
}

// What a #scene= fragment holds: { files, ignored } as readZip gives, or
// { line } saying why there is no scene. Never throws.
export function readLink(fflate, fragment) {
  try {
    const text = fragment.startsWith(Prefix) ? fragment.slice(Prefix.length) : fragment;
    if (text.length > Math.ceil((MaxZipBytes * 4) / 3)) {
      return { line: `The link's scene is longer than a scene of ${MaxEntries} polygon files can be.` };
    }
    const zip = fromBase64url(text);
    if (!zip) return { line: 'The link\'s scene is not base64url: it may have been cut or changed.' };
    return readZip(fflate, zip);
  } catch (error) {
    if (error instanceof Refusal) return { line: error.message };
    return { line: `The link's scene is damaged (${error && error.message ? error.message : error}).` };
  }
}
