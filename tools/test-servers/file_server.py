#!/usr/bin/env python3
"""Python's http.server over a folder, on 127.0.0.1 and a port the system chooses.

  file_server.py <folder>

Prints "port N" once listening, then "GET <path>" for every request. Unlike "python3 -m
http.server" it ends when its standard input closes (its test has ended, even by a crash), and
after 900 s in any case.
"""
import functools
import http.server
import sys
import threading

# Longer than any test that starts a server may run (the test command and the load rounds end a
# test after 600 s): a server that stops first fails a slow test that still needs it.
LIFETIME_S = 900


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        print("GET " + self.path.split("?")[0], flush=True)
        super().do_GET()


def main():
    handler = functools.partial(Handler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("port %d" % server.server_address[1], flush=True)
    done = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait(LIFETIME_S)
    server.shutdown()


if __name__ == "__main__":
    main()
