#!/usr/bin/python3
"""Loopback servers for the network library's tests.

    netserver.py MODE [ARGS...]

Binds 127.0.0.1 (or ::1 for the modes ending in -v6) on a free port, prints
"PORT <n>" on a line of its own and serves until it is killed. Modes:

  files DIR [LOG]    HTTP/1.1 GET, HEAD, PUT and POST over the files of DIR; POST
                     answers with the request's raw head and body (an echo);
                     with LOG, each request line is appended to that file
  ftp DIR [MASK]     FTP (pyftpdlib) over DIR, user "artist" password "pa55word";
                     MASK is the address PASV replies name instead of the server's
  ftp-proxy          an HTTP proxy that fetches ftp:// URLs with ftplib
  hostile [KIND]     an HTTP or FTP peer that misbehaves: as an HTTP server the
                     request's path names the KIND ("/silent"), else KIND is one of:
      endless-line   a status line (or FTP greeting) that never ends
      silent         accepts and never answers
      redirect-loop  every request is sent to itself with 302
      redirect-away  every request is sent to another host with 302
      long-body      announces 10 bytes and sends 100
      short-body     announces 100 bytes, sends 10 and closes
      chunked        a chunked body "hello world" in two chunks
      bad-chunk      a chunk whose data is not followed by CR LF
      many-headers   an endless stream of header lines
      continue       a 100 response before a 200 one
      early-hints    a 102 and a 103 response before a 200 one
      switching      a 101 response (a protocol switch nobody asked for)
      bad-request    a 400 response
      ftp-endless    an FTP server whose PASV reply never ends
      ftp-silent-pasv an FTP server that never answers PASV
      ftp-refuse-store an FTP server that takes a STOR's data and then refuses it (552)
      trickle        a status line (or FTP greeting) sent one byte every 2 s
      endless-body   200 without a length, then bytes for ever
      huge-length    announces 2^32 + 100 bytes (100 when cut to 32 bits) and sends bytes for ever
      stall-body     announces 10,000,000 bytes, sends 65,536 and stalls
      trickle-body   announces 100,000 bytes and sends one every 0.1 s
      trickle-body-unsized  the same without a length (the body ends at the close)
      steady-body    announces 2 MiB and sends 64 KiB every 0.1 s
                     (these seven also from the files server, as /hostile/KIND...)
      ftp-trickle    an FTP greeting sent one byte every 2 s
      ftp-stall-store an FTP server that takes a STOR's data connection and never reads
  tls-files DIR CERT KEY   "files" over TLS with the certificate and key (PEM)
  exchange-tls LOG FTPPORT CERT KEY   "exchange" over TLS
  ftp-tls DIR CERT KEY     "ftp" with explicit TLS required on the control
                     and the data channel (pyftpdlib's TLS_FTPHandler)
  tls-hostile KIND CERT KEY   a TLS peer (the certificate and key, PEM) that
                     misbehaves; KIND is one of:
      reset-after-handshake   the handshake, then a reset (RST)
      reset-after-answer      the handshake, the request read, an answer
                              ("ok") the client has received, then a reset
      trickle-handshake       the handshake's bytes one every 0.1 s
      paced:HS:HEAD           the handshake spread over HS seconds, then
                              an answer whose head is spread over HEAD seconds
      tunnel-trickle          an HTTP proxy that takes CONNECT, answers 200
                              and trickles the tunnel's handshake
      ftp-auth-trickle        an FTP server that takes AUTH TLS (234) and
                              trickles the handshake
      ftp-data-trickle        an FTP server over TLS that takes any login and
                              trickles the handshake of the data connection
  ftp-cleartext LOG  an FTP server that refuses AUTH TLS (500) and takes any
                     login; each command line it gets is appended to LOG
  make-certs DIR     writes a test authority (ca.pem) and certificates it
                     signed, each with its key: good (localhost and 127.0.0.1),
                     wrong-name (elsewhere.invalid) and expired (localhost,
                     ended a year ago), then exits
"""
import os
import socket
import socketserver
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def announce(port):
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()


class FileHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."
    log_path = None

    def log_message(self, *args):
        pass

    def path_on_disk(self):
        name = self.path.split("?", 1)[0].lstrip("/") or "index.html"
        full = os.path.realpath(os.path.join(self.root, name))
        if not full.startswith(os.path.realpath(self.root)):
            return None
        return full

    def send_file(self, head_only):
        full = self.path_on_disk()
        if not full or not os.path.isfile(full):
            self.send_error(404)
            return
        size = os.path.getsize(full)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        if head_only:
            return
        with open(full, "rb") as f:
            self.wfile.flush()
            self.connection.sendfile(f)

    def record(self):
        if self.log_path:
            with open(self.log_path, "a") as log:
                log.write(self.requestline + "\n")

    def do_GET(self):
        self.record()
        parts = self.path.split("/")
        if len(parts) > 2 and parts[1] == "hostile":
            self.close_connection = True
            misbehave(self.connection, parts[2].split(".")[0])
            return
        self.send_file(False)

    def do_HEAD(self):
        self.send_file(True)

    def read_body(self, sink):
        left = int(self.headers.get("Content-Length", "0"))
        while left > 0:
            chunk = self.rfile.read(min(left, 1 << 20))
            if not chunk:
                break
            sink(chunk)
            left -= len(chunk)

    def do_PUT(self):
        full = self.path_on_disk()
        if not full:
            self.send_error(403)
            return
        with open(full, "wb") as f:
            self.read_body(f.write)
        self.send_response(201)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_POST(self):
        self.record()
        parts = []
        self.read_body(parts.append)
        head = self.requestline + "\r\n" + "".join("%s: %s\r\n" % kv for kv in self.headers.items())
        body = head.encode("latin-1") + b"\r\n" + b"".join(parts)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def tls_context(cert, key):
    import ssl
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


class TLSServerMixin:
    """Wraps each accepted connection in TLS; a client that refuses the
    certificate only ends its own connection."""
    tls = None

    def get_request(self):
        conn, addr = self.socket.accept()
        if self.tls:
            conn.settimeout(10)
            try:
                conn = self.tls.wrap_socket(conn, server_side=True)
            except OSError:
                conn.close()
                raise
            conn.settimeout(None)
        return conn, addr


def serve_files(root, family=socket.AF_INET, host="127.0.0.1", log_path=None, tls=None):
    FileHandler.root = root
    FileHandler.log_path = log_path

    class Server(TLSServerMixin, ThreadingHTTPServer):
        address_family = family
        daemon_threads = True

    server = Server((host, 0), FileHandler)
    server.tls = tls
    announce(server.server_address[1])
    server.serve_forever()


def make_certs(folder):
    import datetime
    import ipaddress
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    def write(name, key, cert):
        with open(os.path.join(folder, name + ".key"), "wb") as f:
            f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                      serialization.NoEncryption()))
        with open(os.path.join(folder, name + ".pem"), "wb") as f:
            f.write(cert.public_bytes(serialization.Encoding.PEM))

    now = datetime.datetime.now(datetime.timezone.utc)
    day = datetime.timedelta(days=1)
    ca_key = ec.generate_private_key(ec.SECP256R1())
    ca_name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "Loopback Test Authority")])
    ca = (x509.CertificateBuilder().subject_name(ca_name).issuer_name(ca_name)
          .public_key(ca_key.public_key()).serial_number(x509.random_serial_number())
          .not_valid_before(now - 800 * day).not_valid_after(now + 800 * day)
          .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
          .add_extension(x509.KeyUsage(False, False, False, False, False, True, True, False, False), critical=True)
          .sign(ca_key, hashes.SHA256()))
    write("ca", ca_key, ca)
    for name, names, start, end in (
            ("good", ["localhost", "127.0.0.1"], now - day, now + 365 * day),
            ("wrong-name", ["elsewhere.invalid"], now - day, now + 365 * day),
            ("expired", ["localhost", "127.0.0.1"], now - 730 * day, now - 365 * day)):
        key = ec.generate_private_key(ec.SECP256R1())
        alt = [x509.IPAddress(ipaddress.ip_address(n)) if n[0].isdigit() else x509.DNSName(n) for n in names]
        cert = (x509.CertificateBuilder()
                .subject_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, names[0])]))
                .issuer_name(ca_name).public_key(key.public_key()).serial_number(x509.random_serial_number())
                .not_valid_before(start).not_valid_after(end)
                .add_extension(x509.SubjectAlternativeName(alt), critical=False)
                .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
                .sign(ca_key, hashes.SHA256()))
        write(name, key, cert)


def serve_ftp(root, masquerade=None, host="127.0.0.1", tls=None):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
    from pyftpdlib.servers import FTPServer
    import logging
    log = logging.getLogger("pyftpdlib")
    log.addHandler(logging.NullHandler())
    log.setLevel(logging.CRITICAL)
    log.propagate = False

    authorizer = DummyAuthorizer()
    authorizer.add_user("artist", "pa55word", root, perm="elradfmwMT")
    authorizer.add_anonymous(root)

    class Handler(TLS_FTPHandler if tls else FTPHandler):
        pass

    if tls:
        # Nothing in the clear: the login and every transfer need TLS.
        Handler.certfile, Handler.keyfile = tls
        Handler.tls_control_required = True
        Handler.tls_data_required = True
    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0.05
    Handler.permit_foreign_addresses = False
    if masquerade:
        Handler.masquerade_address = masquerade
    server = FTPServer((host, 0), Handler)
    announce(server.address[1])
    server.serve_forever()


class FtpProxyHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        import ftplib
        from urllib.parse import urlsplit, unquote
        url = urlsplit(self.path)
        if url.scheme != "ftp":
            self.send_error(400)
            return
        try:
            ftp = ftplib.FTP()
            ftp.connect(url.hostname, url.port or 21, timeout=5)
            ftp.login(unquote(url.username or "anonymous"), unquote(url.password or ""))
            data = bytearray()
            ftp.retrbinary("RETR " + unquote(url.path), data.extend)
            ftp.quit()
        except ftplib.all_errors:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(bytes(data))


def serve_ftp_proxy():
    class Server(ThreadingHTTPServer):
        daemon_threads = True
    server = Server(("127.0.0.1", 0), FtpProxyHandler)
    announce(server.server_address[1])
    server.serve_forever()


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            break
        data += chunk
    return data


def trickle(conn, line):
    for byte in line:
        conn.sendall(bytes([byte]))
        time.sleep(2)


def misbehave(conn, kind):
    """The answers of a hostile HTTP server that the files server also gives
    under /hostile/KIND...: True when kind is one of them."""
    if kind == "trickle":
        trickle(conn, b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
    elif kind in ("endless-body", "huge-length"):
        head = b"HTTP/1.1 200 OK\r\n"
        if kind == "huge-length":
            head += b"Content-Length: %d\r\n" % ((1 << 32) + 100)
        conn.sendall(head + b"\r\n")
        block = b"e" * 65536
        while True:
            conn.sendall(block)
    elif kind in ("trickle-body", "trickle-body-unsized"):
        head = b"HTTP/1.1 200 OK\r\nConnection: close\r\n"
        if kind == "trickle-body":
            head += b"Content-Length: 100000\r\n"
        conn.sendall(head + b"\r\n")
        for _ in range(100000):
            conn.sendall(b"t")
            time.sleep(0.1)
    elif kind == "steady-body":
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % (2 << 20))
        for _ in range(32):
            conn.sendall(b"d" * 65536)
            time.sleep(0.1)
    elif kind == "stall-body":
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\n\r\n" + b"s" * 65536)
        time.sleep(3600)
    else:
        return False
    return True


def hostile(fixed_kind):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    port = listener.getsockname()[1]
    announce(port)

    def ftp_reply(conn, line):
        conn.sendall(line.encode() + b"\r\n")

    def ftp_session(conn, kind):
        f = conn.makefile("rb")
        ftp_reply(conn, "220 ready")
        for raw in f:
            cmd = raw.decode("latin-1").strip().split(" ")[0].upper()
            if cmd in ("USER",):
                ftp_reply(conn, "331 password")
            elif cmd == "PASS":
                ftp_reply(conn, "230 in")
            elif cmd == "TYPE":
                ftp_reply(conn, "200 binary")
            elif cmd == "PASV" and kind == "ftp-endless":
                while True:
                    conn.sendall(b"227-" + b"x" * 65536)
            elif cmd == "PASV" and kind == "ftp-pasv-garbled":
                ftp_reply(conn, "227 Entering Passive Mode 127,0,0,1,4,1")
            elif cmd == "PASV" and kind == "ftp-refuse-store":
                data = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                data.bind(("127.0.0.1", 0))
                data.listen(1)
                p = data.getsockname()[1]
                ftp_reply(conn, "227 Entering Passive Mode (127,0,0,1,%d,%d)." % (p >> 8, p & 255))
            elif cmd == "CWD" and kind == "ftp-stall-store":
                ftp_reply(conn, "250 here")
            elif cmd == "SIZE" and kind == "ftp-stall-store":
                ftp_reply(conn, "550 no such file")
            elif cmd == "PASV" and kind == "ftp-stall-store":
                data = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                data.bind(("127.0.0.1", 0))
                data.listen(1)
                p = data.getsockname()[1]
                ftp_reply(conn, "227 Entering Passive Mode (127,0,0,1,%d,%d)." % (p >> 8, p & 255))
            elif cmd == "STOR" and kind == "ftp-stall-store":
                # Takes the data connection and never reads from it.
                ftp_reply(conn, "150 Opening data connection")
                d, _ = data.accept()
                time.sleep(3600)
            elif cmd == "STOR":
                ftp_reply(conn, "150 Opening data connection")
                d, _ = data.accept()
                while d.recv(65536):
                    pass
                d.close()
                ftp_reply(conn, "552 Quota exceeded")
            elif cmd == "PASV":
                time.sleep(3600)
            elif cmd == "AUTH":
                ftp_reply(conn, "502 no TLS here")
            else:
                ftp_reply(conn, "500 no")

    def handle(conn):
        kind = fixed_kind or ""
        try:
            if kind == "ftp-trickle":
                trickle(conn, b"220 ready\r\n")
                return
            if kind.startswith("ftp-"):
                ftp_session(conn, kind)
                return
            request = read_request(conn)
            if not kind:
                parts = request.split(b" ")
                kind = parts[1].decode("latin-1").strip("/").split("?")[0] if len(parts) > 1 else ""
            if kind == "endless-line":
                while True:
                    conn.sendall(b"HTTP/1.1 200 " + b"a" * 65536)
            if kind == "silent":
                time.sleep(3600)
                return
            if misbehave(conn, kind):
                return
            if kind == "redirect-loop":
                conn.sendall(b"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:%d/again\r\n"
                             b"Content-Length: 0\r\n\r\n" % port)
            elif kind == "redirect-away":
                conn.sendall(b"HTTP/1.1 301 Moved\r\nLocation: http://elsewhere.invalid/\r\n"
                             b"Content-Length: 0\r\n\r\n")
            elif kind == "long-body":
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n" + b"b" * 100)
                time.sleep(1)
            elif kind == "short-body":
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + b"s" * 10)
            elif kind == "chunked":
                conn.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n"
                             b"5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\n\r\n")
            elif kind == "bad-chunk":
                conn.sendall(b"HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n5\r\nhelloXX0\r\n\r\n")
            elif kind == "many-headers":
                conn.sendall(b"HTTP/1.1 200 OK\r\n")
                while True:
                    conn.sendall(b"X-Filler: 0123456789\r\n" * 1000)
            elif kind == "again":
                conn.sendall(b"HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n")
            elif kind == "continue":
                conn.sendall(b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"
                             b"CONTENT-LENGTH: 4\r\n\r\nbody")
            elif kind == "early-hints":
                conn.sendall(b"HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </s.css>\r\n\r\n"
                             b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfinal")
            elif kind == "switching":
                conn.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: other\r\n\r\nnot http")
            elif kind == "bad-request":
                conn.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 4\r\n\r\nbad!")
        except OSError:
            pass
        finally:
            try:
                conn.close()
            except OSError:
                pass

    while True:
        conn, _ = listener.accept()
        threading.Thread(target=handle, args=(conn,), daemon=True).start()


class PacedTLS:
    """The server side of TLS over a plain socket, its bytes sent in the pace
    the caller asks for: all at once, one byte every per_byte seconds, or in
    ten pieces spread over seconds."""

    def __init__(self, conn, context):
        import ssl
        self.ssl = ssl
        self.conn = conn
        self.incoming = ssl.MemoryBIO()
        self.outgoing = ssl.MemoryBIO()
        self.tls = context.wrap_bio(self.incoming, self.outgoing, server_side=True)
        self.pending = b""

    def flush(self, per_byte=0.0, seconds=0.0):
        data = self.outgoing.read()
        if per_byte:
            for byte in data:
                self.conn.sendall(bytes([byte]))
                time.sleep(per_byte)
        elif seconds and data:
            step = max(1, (len(data) + 9) // 10)
            for at in range(0, len(data), step):
                self.conn.sendall(data[at:at + step])
                time.sleep(seconds / 10)
        else:
            self.conn.sendall(data)

    def fill(self):
        chunk = self.conn.recv(65536)
        if not chunk:
            raise EOFError
        self.incoming.write(chunk)

    def handshake(self, **pace):
        while True:
            try:
                self.tls.do_handshake()
                break
            except self.ssl.SSLWantReadError:
                self.flush(**pace)
                self.fill()
        self.flush()

    def read_line(self):
        while b"\r\n" not in self.pending:
            try:
                self.pending += self.tls.read(65536)
            except self.ssl.SSLWantReadError:
                self.flush()
                self.fill()
        line, _, self.pending = self.pending.partition(b"\r\n")
        return line.decode("latin-1")

    def read_head(self):
        data = b""
        while b"\r\n\r\n" not in data:
            try:
                data += self.tls.read(65536)
            except self.ssl.SSLWantReadError:
                self.flush()
                self.fill()
        return data

    def send(self, data, **pace):
        self.tls.write(data)
        self.flush(**pace)


def reset(conn):
    """Ends the connection with a reset (RST) rather than the orderly end."""
    import struct
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()


def wait_received(conn):
    """Waits until the peer has acknowledged every byte sent (a reset would
    otherwise drop the last ones)."""
    import fcntl
    import struct
    import termios
    for _ in range(500):
        if struct.unpack("i", fcntl.ioctl(conn.fileno(), termios.TIOCOUTQ, b"\0\0\0\0"))[0] == 0:
            return
        time.sleep(0.01)


def read_plain_line(conn):
    line = b""
    while not line.endswith(b"\r\n"):
        byte = conn.recv(1)
        if not byte:
            raise EOFError
        line += byte
    return line.decode("latin-1").strip()


def ftp_data_trickle(conn, context):
    """An FTP server over TLS whose data connections trickle their handshake."""
    conn.sendall(b"220 ready\r\n")
    while not read_plain_line(conn).upper().startswith("AUTH"):
        conn.sendall(b"500 no\r\n")
    conn.sendall(b"234 go ahead\r\n")
    control = PacedTLS(conn, context)
    control.handshake()
    data = None
    answers = {"USER": "331 password", "PASS": "230 in", "PBSZ": "200 ok", "PROT": "200 ok", "TYPE": "200 binary",
               "CWD": "250 here", "SIZE": "550 no such file"}
    while True:
        cmd = control.read_line().split(" ")[0].upper()
        if cmd == "PASV":
            data = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            data.bind(("127.0.0.1", 0))
            data.listen(1)
            p = data.getsockname()[1]
            control.send(b"227 Entering Passive Mode (127,0,0,1,%d,%d).\r\n" % (p >> 8, p & 255))
        elif cmd in ("STOR", "RETR") and data:
            control.send(b"150 Opening data connection\r\n")
            d, _ = data.accept()
            PacedTLS(d, context).handshake(per_byte=0.1)
        else:
            control.send((answers.get(cmd, "500 no") + "\r\n").encode())


def tls_hostile(kind, cert, key):
    context = tls_context(cert, key)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    announce(listener.getsockname()[1])

    def handle(conn):
        import ssl
        try:
            pace = {}
            if kind == "ftp-data-trickle":
                ftp_data_trickle(conn, context)
                return
            if kind == "tunnel-trickle":
                read_request(conn)
                conn.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            elif kind == "ftp-auth-trickle":
                conn.sendall(b"220 ready\r\n")
                f = conn.makefile("rb")
                for raw in f:
                    if raw.upper().startswith(b"AUTH"):
                        break
                    conn.sendall(b"500 no\r\n")
                conn.sendall(b"234 go ahead\r\n")
            if kind in ("trickle-handshake", "tunnel-trickle", "ftp-auth-trickle"):
                pace = {"per_byte": 0.1}
            elif kind.startswith("paced:"):
                pace = {"seconds": float(kind.split(":")[1])}
            tls = PacedTLS(conn, context)
            tls.handshake(**pace)
            if kind == "reset-after-handshake":
                reset(conn)
                return
            tls.read_head()
            if kind == "reset-after-answer":
                tls.send(b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
                wait_received(conn)
                reset(conn)
                return
            if kind.startswith("paced:"):
                tls.send(b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n", seconds=float(kind.split(":")[2]))
                tls.send(b"ok")
                wait_received(conn)
        except (OSError, EOFError, ssl.SSLError):
            pass
        finally:
            try:
                conn.close()
            except OSError:
                pass

    while True:
        conn, _ = listener.accept()
        threading.Thread(target=handle, args=(conn,), daemon=True).start()


def ftp_cleartext(log_path):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    announce(listener.getsockname()[1])

    def handle(conn):
        try:
            conn.sendall(b"220 ready\r\n")
            for raw in conn.makefile("rb"):
                line = raw.decode("latin-1").strip()
                with open(log_path, "a") as log:
                    log.write(line + "\n")
                cmd = line.split(" ")[0].upper()
                answers = {"AUTH": "500 AUTH not understood", "USER": "331 password", "PASS": "230 in",
                           "TYPE": "200 binary", "QUIT": "221 bye"}
                conn.sendall((answers.get(cmd, "500 no") + "\r\n").encode())
                if cmd == "QUIT":
                    break
        except OSError:
            pass
        finally:
            conn.close()

    while True:
        conn, _ = listener.accept()
        threading.Thread(target=handle, args=(conn,), daemon=True).start()


class ExchangeHandler(BaseHTTPRequestHandler):
    """A small exchange service: the account "artist" and its partner "ed01",
    fixed partners and transfers, the FTP place of the loopback FTP server;
    every post's fields are logged as one JSON line. An announced send is
    listed on the artist's received page (the account sends to itself, its
    status the one of a new transfer), so a manuscript can make the whole
    round, and on the received page of its receiver "ed01" when sent there. A
    request that came through tinyproxy (its X-Tinyproxy header) is marked
    "proxied" in the log, a page request then with a line of its own."""
    protocol_version = "HTTP/1.1"
    log_path = None
    ftp_port = 21
    # Each account's password and session.
    accounts = {"artist": ("pa55word", "S-4711"), "ed01": ("ed01pass", "S-4712")}
    sends = []

    def log_message(self, *args):
        pass

    def reply(self, status, lines):
        body = "\r\n".join(lines).encode("cp932") + b"\r\n"
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=Shift_JIS")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def form(self):
        import re
        left = int(self.headers.get("Content-Length", "0"))
        data = self.rfile.read(left) if left > 0 else b""
        match = re.search(r'boundary=("?)([^";]+)\1', self.headers.get("Content-Type", ""))
        fields = []
        if not match:
            return fields, None
        boundary = match.group(2)
        for part in data.split(b"--" + boundary.encode())[1:]:
            if part.startswith(b"--"):
                break
            head, _, value = part.partition(b"\r\n\r\n")
            name = re.search(rb'name="([^"]*)"', head)
            fields.append([name.group(1).decode() if name else "", value[:-2].decode("cp932")])
        return fields, boundary

    def do_POST(self):
        import json
        fields, boundary = self.form()
        entry = {"path": self.path, "boundary": boundary, "fields": fields}
        if self.headers.get("X-Tinyproxy"):
            entry["proxied"] = True
        with open(self.log_path, "a") as log:
            log.write(json.dumps(entry) + "\n")
        values = dict(fields)
        action = values.get("txIAction")
        if action == "actionAccountLogin":
            account = self.accounts.get(values.get("txIUID"))
            if account and values.get("txIPWD") == account[0]:
                self.reply(200, ["<html><!-- welcome -->", "<pk:session>%s</pk:session>" % account[1]])
            else:
                self.reply(200, ["<html><!-- error -->", "<pk:errormsg>wrong user or password</pk:errormsg>"])
            return
        if action == "actionTransactionSend" and values.get("txISendUID") == "nobody":
            self.send_error(500)
            return
        if action == "actionTransactionSend":
            ExchangeHandler.sends.append(values)
        # An action the service takes for later answers 202 with its page.
        self.reply(202 if action == "actionQueued" else 200, ["<html><!-- ok -->", "<pk:ok>done</pk:ok>"])

    def do_GET(self):
        from urllib.parse import unquote
        query = self.path.split("?", 1)[1] if "?" in self.path else ""
        params = {}
        for item in query.split("&"):
            key, _, value = item.partition("=")
            params[key] = unquote(value)
        owner = [name for name, (_, session) in self.accounts.items() if session == params.get("txISession")]
        if not owner:
            self.send_error(404)
            return
        page = params.get("txIHtmlBrowse", "")
        if self.headers.get("X-Tinyproxy"):
            import json
            with open(self.log_path, "a") as log:
                log.write(json.dumps({"page": page, "proxied": True}) + "\n")
        host = "server:127.0.0.1:%d" % self.ftp_port
        ftp = ("<pk:ftpinfo><pk:server>%s</pk:server><pk:user>artist</pk:user><pk:pass>pa55word</pk:pass>"
               "<pk:folder>/box</pk:folder><pk:filename>%%s</pk:filename></pk:ftpinfo>" % host)
        if page == "relaydesk/pki/partnerslist.html":
            lines = ["<html>", "<pk:partners>", '<option value="ed01">編集 一郎</option>',
                     '<option value="as02">Assistant Two</option>', '<option value="pr03">Printer</option>',
                     "</pk:partners>", "<!-- end -->"]
        elif page == "relaydesk/pki/readytosend.html":
            lines = ["<html>", "<pk:entry>", ftp.replace("<pk:filename>%s</pk:filename>", ""),
                     "<pk:filename>new.bin</pk:filename><pk:freesize>%s</pk:freesize>" % params.get("free", "9000000"),
                     "</pk:entry>", "<!-- end -->"]
        elif page == "relaydesk/pki/receivedlist.html":
            lines = ["<html>", "<!-- prev -->",
                     "<pk:entry><pk:tcode>T-1</pk:tcode><pk:sender>ed01</pk:sender><pk:sendername>編集 一郎</pk:sendername>"
                     "<pk:status>new</pk:status>" + ftp % "in1.bin" +
                     "<pk:encphrase>phrase1</pk:encphrase><pk:filesize>1234</pk:filesize>"
                     "<pk:sendcomment>page 3</pk:sendcomment><pk:timestamp>at:2026/07/04 05:06:07</pk:timestamp></pk:entry>",
                     "<!-- next -->",
                     "<pk:entry><pk:tcode>T-2</pk:tcode><pk:sender>as02</pk:sender><pk:filesize>77kB</pk:filesize></pk:entry>"]
            for n, sent in enumerate(ExchangeHandler.sends):
                if owner[0] != "artist" and sent.get("txISendUID") != owner[0]:
                    continue
                lines.append("<pk:entry><pk:tcode>T-%d</pk:tcode><pk:sender>artist</pk:sender>" % (100 + n) +
                             "<pk:status>送信</pk:status>" +
                             ftp % sent.get("txIFileName", "") +
                             "<pk:encphrase>%s</pk:encphrase>" % sent.get("txIParam", "") +
                             "<pk:filesize>%s</pk:filesize></pk:entry>" % sent.get("txIFileSecond", "0"))
            lines += ["<!-- end -->",
                     "<pk:entry><pk:tcode>T-3</pk:tcode></pk:entry>"]
        elif page == "relaydesk/pki/sentlist.html":
            lines = ["<html>",
                     "<pk:entry><pk:tcode>S-1</pk:tcode><pk:receiver>pr03</pk:receiver><pk:primary>5</pk:primary>"
                     + ftp % "out1.bin" + "<pk:filesize>99</pk:filesize></pk:entry>",
                     "<pk:entry><pk:tcode>S-2</pk:tcode><pk:primary>0</pk:primary></pk:entry>",
                     "<!-- end -->"]
        else:
            self.send_error(404)
            return
        # The page parameters come back in the first line, which the client traces.
        self.reply(200, ["<html> w=%s l=%s" % (params.get("txIwParam", "-"), params.get("txIlParam", "-"))] + lines[1:])


def serve_exchange(log_path, ftp_port, tls=None):
    ExchangeHandler.log_path = log_path
    ExchangeHandler.ftp_port = int(ftp_port)

    class Server(TLSServerMixin, ThreadingHTTPServer):
        daemon_threads = True

    server = Server(("127.0.0.1", 0), ExchangeHandler)
    server.tls = tls
    announce(server.server_address[1])
    server.serve_forever()


def main():
    mode = sys.argv[1]
    if mode == "files":
        serve_files(sys.argv[2], log_path=sys.argv[3] if len(sys.argv) > 3 else None)
    elif mode == "files-v6":
        serve_files(sys.argv[2], socket.AF_INET6, "::1")
    elif mode == "ftp":
        serve_ftp(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    elif mode == "ftp-v6":
        serve_ftp(sys.argv[2], None, "::1")
    elif mode == "ftp-proxy":
        serve_ftp_proxy()
    elif mode == "exchange":
        serve_exchange(sys.argv[2], sys.argv[3])
    elif mode == "tls-files":
        serve_files(sys.argv[2], tls=tls_context(sys.argv[3], sys.argv[4]))
    elif mode == "exchange-tls":
        serve_exchange(sys.argv[2], sys.argv[3], tls_context(sys.argv[4], sys.argv[5]))
    elif mode == "ftp-tls":
        serve_ftp(sys.argv[2], tls=(sys.argv[3], sys.argv[4]))
    elif mode == "tls-hostile":
        tls_hostile(sys.argv[2], sys.argv[3], sys.argv[4])
    elif mode == "ftp-cleartext":
        ftp_cleartext(sys.argv[2])
    elif mode == "make-certs":
        make_certs(sys.argv[2])
    elif mode == "hostile":
        hostile(sys.argv[2] if len(sys.argv) > 2 else None)
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
