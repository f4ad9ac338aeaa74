#!/usr/bin/env python3
"""Serves the browser build's folder: / is the game's page, .wasm goes out as application/wasm,
and nothing is cached, so a rebuilt game is what the next reload gets.
    web_serve.py FOLDER [--host 127.0.0.1] [--port 8080]
Prints "serving http://HOST:PORT/" once it listens (port 0 picks a free one)."""
import argparse
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".html": "text/html; charset=utf-8"}

    def do_GET(self):
        if self.path == "/" or self.path.startswith("/?"):
            self.path = "/football.html" + self.path[1:]
        super().do_GET()

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, fmt, *args):
        pass


def lan_address():
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # no packet is sent; this only picks the outgoing interface
            return s.getsockname()[0]
    except OSError:
        return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    a = ap.parse_args()
    server = http.server.ThreadingHTTPServer((a.host, a.port), functools.partial(Handler, directory=a.folder))
    host, port = server.server_address[:2]
    print(f"serving http://{host}:{port}/", flush=True)
    if host == "0.0.0.0" and lan_address():
        print(f"  on a phone of the same network: http://{lan_address()}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
