#!/usr/bin/env python3
"""A throwaway RFC 3161 time-stamp server for scripts/release/check-signing.sh.

    throwaway-tsa.py DIR

DIR holds tsa.cnf, tsa.pem, tsa.key and ca.pem. Listens on a free port of 127.0.0.1,
prints the port on one line and answers each time-stamp query through `openssl ts -reply`
until it is ended.
"""
import http.server
import subprocess
import sys

folder = sys.argv[1]


class TimeStampHandler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        reply = subprocess.run(
            ["openssl", "ts", "-reply", "-config", "tsa.cnf", "-queryfile", "/dev/stdin",
             "-signer", "tsa.pem", "-inkey", "tsa.key", "-chain", "ca.pem", "-out", "/dev/stdout"],
            input=query, capture_output=True, cwd=folder)
        self.send_response(200 if reply.returncode == 0 else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply.stdout)))
        self.end_headers()
        self.wfile.write(reply.stdout)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStampHandler)
print(server.server_address[1], flush=True)
server.serve_forever()
