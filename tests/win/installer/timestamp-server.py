#!/usr/bin/env python3
"""A throwaway RFC 3161 time-stamping server for the signing test: answers each
POSTed request with `openssl ts -reply`, signed by the test's authority.
    timestamp-server.py KEYS_DIR    prints the port it listens on (127.0.0.1)"""
import http.server
import os
import subprocess
import sys
import tempfile

keys = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers["Content-Length"]))
        with tempfile.NamedTemporaryFile(dir=keys, delete=False) as query:
            query.write(body)
        reply = subprocess.run(
            ["openssl", "ts", "-reply", "-config", os.path.join(keys, "tsa.cnf"), "-queryfile", query.name,
             "-inkey", os.path.join(keys, "tsa.key"), "-signer", os.path.join(keys, "tsa.pem"),
             "-chain", os.path.join(keys, "ca.pem")],
            cwd=keys, capture_output=True).stdout
        os.unlink(query.name)
        self.send_response(200 if reply else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
