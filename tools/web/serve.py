#!/usr/bin/env python3
"""Serves the web build's folder on 127.0.0.1 and prints its address.

Usage: tools/web/serve.py SITE_DIR [--port N]   (default: the first free port from 8044)
"""
import argparse
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.webmanifest': 'application/manifest+json',
        '.js': 'text/javascript',
        '.data': 'application/octet-stream',
    }

    def end_headers(self):
        # A rebuilt page is seen on the next load; offline play is the service worker's.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, fmt, *args):
        pass  # one line per file would bury the address


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('site')
    parser.add_argument('--port', type=int, default=0)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.site)
    ports = [args.port] if args.port else range(8044, 8144)
    server = None
    for port in ports:
        try:
            server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
            break
        except OSError:
            continue
    if server is None:
        sys.exit('tools/web/serve.py: no free port to serve on')
    print(f'GlyphMill is served on http://127.0.0.1:{server.server_port}/ (Ctrl+C stops)',
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
