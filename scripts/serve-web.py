#!/usr/bin/env python3
"""Serves the browser build (build/web/src/app) on 127.0.0.1 and prints the page's address.

Usage: scripts/serve-web.py [PORT]   (default 8080; 0 picks a free one)
"""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # WebAssembly must come as application/wasm for the browser to compile it while it loads.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, format, *args):
        pass


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8080
    site = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "web", "src", "app")
    handler = functools.partial(Handler, directory=os.path.normpath(site))
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"slapduel is at http://127.0.0.1:{server.server_address[1]}/slapduel.html "
              "(Ctrl+C stops the server)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
