#!/usr/bin/env python3
"""Independent zlib reader and writer for the compression tests.

  zlib_interop.py unpack BLOCK OUT ORDER   - BLOCK is a u32 length word (ORDER
                                             "big" or "little") and a zlib stream;
                                             writes the inflated bytes to OUT
  zlib_interop.py pack IN OUT LEVEL        - writes zlib.compress(IN, LEVEL) to OUT
"""
import sys
import zlib


def main():
    cmd, src, dst, arg = sys.argv[1:5]
    data = open(src, "rb").read()
    if cmd == "unpack":
        n = int.from_bytes(data[:4], arg)
        if n != len(data) - 4:
            sys.exit("length word %d does not match %d stream bytes" % (n, len(data) - 4))
        d = zlib.decompressobj()
        out = d.decompress(data[4:])
        if not d.eof or d.unused_data:
            sys.exit("stream does not end exactly at the block's end")
        open(dst, "wb").write(out)
    elif cmd == "pack":
        open(dst, "wb").write(zlib.compress(data, int(arg)))
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
