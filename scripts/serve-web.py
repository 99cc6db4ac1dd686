#!/usr/bin/env python3
"""Serves the web build's page on this machine only (127.0.0.1).

    scripts/serve-web.py [--port N] [BUILD-DIR]    (default build-web, port 8016)

Only the page's own files at the top of the build folder are served (the
page, its scripts and the .wasm); nothing below it and nothing outside it.
It prints the address once it listens; port 0 takes any free port.
"""
import argparse
import http.server
import os
import sys

PAGE_FILES = {
    'index.html': 'text/html; charset=utf-8',
    'trichrome-page.js': 'text/javascript; charset=utf-8',
    'trichrome.js': 'text/javascript; charset=utf-8',
    'trichrome.wasm': 'application/wasm',
}


class PageHandler(http.server.BaseHTTPRequestHandler):
    root = '.'

    def do_GET(self):
        self.respond(with_body=True)

    def do_HEAD(self):
        self.respond(with_body=False)

    def respond(self, with_body):
        name = self.path.split('?', 1)[0].split('#', 1)[0]
        name = 'index.html' if name == '/' else name.lstrip('/')
        if name not in PAGE_FILES:
            self.send_error(404)
            return
        try:
            with open(os.path.join(self.root, name), 'rb') as f:
                body = f.read()
        except OSError:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header('Content-Type', PAGE_FILES[name])
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def log_message(self, format, *args):
        pass  # a quiet terminal; errors still reach the browser


def main():
    parser = argparse.ArgumentParser(description='Serves the web build on 127.0.0.1.')
    parser.add_argument('build', nargs='?', default='build-web')
    parser.add_argument('--port', type=int, default=8016)
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.build, 'trichrome.wasm')):
        sys.exit(f'serve-web: no web build in {options.build} (cmake --preset web && cmake --build --preset web)')
    PageHandler.root = os.path.abspath(options.build)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', options.port), PageHandler)
    print(f'trichrome is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
