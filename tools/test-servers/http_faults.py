#!/usr/bin/env python3
"""HTTP server for the faults that http.server cannot show, on 127.0.0.1 only.

Prints "port N" once listening, then "GET <path>" for every request. Paths:
  /never         reads the request and never answers
  /slow?n=K&ms=D answers 200 with K bytes sent one at a time, D ms apart
  /stall?n=K     answers 200 announcing 2K bytes, sends K, then stalls
  /drop?n=K      answers 200 announcing 2K bytes, sends K, then closes the connection
With "--all PATH" every request is answered as that path would be (a service description that
never comes, say). Ends when its standard input closes, and after 900 s in any case.
"""
import http.server
import sys
import threading
import time
import urllib.parse

# Longer than any test that starts a server may run (the test command and the load rounds end a
# test after 600 s): a server that stops first fails a slow test that still needs it.
LIFETIME_S = 900
ALL = sys.argv[2] if len(sys.argv) > 2 and sys.argv[1] == "--all" else None
done = threading.Event()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        print("GET " + urllib.parse.urlsplit(self.path).path, flush=True)
        url = urllib.parse.urlsplit(ALL or self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        n = int(query.get("n", "8"))
        if url.path == "/never":
            done.wait(LIFETIME_S)
            return
        if url.path == "/slow":
            self.head(n)
            for _ in range(n):
                self.wfile.write(b"s")
                self.wfile.flush()
                time.sleep(int(query.get("ms", "50")) / 1000.0)
            return
        if url.path in ("/stall", "/drop"):
            self.head(2 * n)
            self.wfile.write(b"p" * n)
            self.wfile.flush()
            if url.path == "/stall":
                done.wait(LIFETIME_S)
            self.close_connection = True
            return
        self.send_error(404)

    def head(self, length):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.flush()


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("port %d" % server.server_address[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait(LIFETIME_S)
    done.set()
    server.shutdown()


if __name__ == "__main__":
    main()
