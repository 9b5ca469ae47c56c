#!/usr/bin/env python3
"""A stand-in for the update service, for the tests.

Listens on 127.0.0.1 with plain HTTP and with HTTPS (the certificate given),
both on free ports, and prints "HTTP <port>" and "HTTPS <port>" on standard
output once ready. Each request is recorded as one tab-separated line in the
log file: scheme, method, path, Authorization header (or "-").

The query parameter "case" chooses the answer; the case "status" answers
with the status named by the parameter "status" and a body that offers
version 9.9 (a redirect also names the "newer" case as its new place; a
status that has no body gets none). Over HTTPS a request without
the expected basic login gets 401 whatever the case. Two cases send only the
first part of a body that promises more: "stalled" then stops sending for
LATE seconds before it sends the rest, "cut" closes the connection. "slow"
answers as "newer" after LATE seconds. LATE is far beyond any time-out the
tests set, so a client that gets a whole answer from these did not time out.
"""
import argparse
import base64
import json
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

LOCK = threading.Lock()
LATE = 60


def answer(**fields):
    return json.dumps(fields).encode("utf-8")


CASES = {
    "newer": (200, answer(msg="一行目\n二行目\nthird line", ver="1.3",
                          url="https://example.invalid/download", update_type="optional")),
    "necessary": (200, json.dumps({"ver": "1.3", "msg": "必須の更新",
                                   "url": "https://example.invalid/necessary",
                                   "update_type": "necessary"},
                                  ensure_ascii=False).encode("utf-8")),
    "same": (200, answer(ver="1.2", msg="", url="https://example.invalid/same")),
    "missing": (200, answer(msg="no version here")),
    "nested": (200, b'{"data": {"ver": "1.4", "url": "https://example.invalid/nested"},\n'
                    b' "list": [1, 2.5e1, {"x": null}, true, false]}\n'),
    "empty": (200, b""),
    "truncated": (200, b'{"ver": "1.3", "url": "https://example.invalid/t", "msg": "cut'),
    "html": (500, b"<html><body><h1>Internal Server Error</h1></body></html>"),
    "unauthorized": (401, b"<html>401 Authorization Required</html>"),
    "big": (200, b'{"ver": "1.3", "msg": "' + b"a" * (2 * 1024 * 1024) + b'"}'),
    # A message of 5,000 characters and 3,000 line breaks: one line of
    # 2,000 characters, then 3,000 short lines.
    "flood": (200, json.dumps({"ver": "1.3", "url": "https://example.invalid/flood",
                               "update_type": "optional",
                               "msg": "長" * 1999 + "端" + "\n行" * 2999 + "\n終"},
                              ensure_ascii=False).encode("utf-8")),
}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        auth = self.headers.get("Authorization") or "-"
        with LOCK:
            with open(self.server.log_path, "a", encoding="utf-8") as log:
                log.write(f"{self.server.scheme}\t{self.command}\t{self.path}\t{auth}\n")

    def send(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Content-Type", "application/json")
        self.end_headers()
        self.wfile.write(body)

    def send_partial(self, stall):
        # A complete-looking version offer; the rest comes late or never.
        part = b'{"ver": "1.3", "url": "https://example.invalid/partial", "msg": "'
        rest = b"a" * 998 + b'"}'
        self.send_response(200)
        self.send_header("Content-Length", str(len(part) + len(rest)))
        self.send_header("Content-Type", "application/json")
        self.end_headers()
        try:
            self.wfile.write(part)
            self.wfile.flush()
            if stall:
                time.sleep(LATE)
                self.wfile.write(rest)
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError, OSError):
            pass
        self.close_connection = True

    def do_GET(self):
        self.record()
        query = parse_qs(urlsplit(self.path).query)
        case = (query.get("case") or [""])[0]
        if self.server.scheme == "https" and self.headers.get("Authorization") != self.server.expected_auth:
            self.send(401, b"<html>401 Authorization Required</html>",
                      [("WWW-Authenticate", 'Basic realm="update"')])
            return
        if case == "status":
            status = int((query.get("status") or ["200"])[0])
            headers = [("Location", "/check?case=newer")] if 300 <= status < 400 else []
            body = b"" if status in (204, 304) else answer(
                ver="9.9", msg="from the status page", url="https://example.invalid/status")
            self.send(status, body, headers)
            return
        if case == "redirect":
            self.send(302, b"<html>moved</html>", [("Location", "/check?case=newer")])
            return
        if case == "slow":
            time.sleep(LATE)
            case = "newer"
        if case in ("stalled", "cut"):
            self.send_partial(case == "stalled")
            return
        status, body = CASES.get(case, (404, b"<html>unknown case</html>"))
        try:
            self.send(status, body)
        except (BrokenPipeError, ConnectionResetError):
            pass


def make_server(scheme, log_path, expected_auth, context=None):
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.scheme = scheme
    server.log_path = log_path
    server.expected_auth = expected_auth
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--user", default="halvern")
    parser.add_argument("--password", default="quorv7")
    args = parser.parse_args()

    expected = "Basic " + base64.b64encode(f"{args.user}:{args.password}".encode()).decode()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)

    http = make_server("http", args.log, expected)
    https = make_server("https", args.log, expected, context)
    for server in (http, https):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"HTTP {http.server_address[1]}", flush=True)
    print(f"HTTPS {https.server_address[1]}", flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    sys.exit(main())
