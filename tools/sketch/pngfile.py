"""A small 8-bit indexed PNG writer for the paint scripts (standard library only)."""
import struct
import zlib


def write_indexed(path, width, height, pixels, palette6):
    """pixels: list of rows of indices; palette6: list of (r, g, b) in 0..63."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    pal = b"".join(bytes(((c * 255 + 31) // 63) for c in rgb) for rgb in palette6)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)))
        f.write(chunk(b"PLTE", pal))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))
