"""The check of disk-without itself: on each disk, what it says is missing is refused with the
kernel's error for such a disk, and what it does not say still works; the command is given a
state folder that every user reaches, which is gone once the command ends. Run by CTest as
`disk-without-check.py DISK-WITHOUT-PROGRAM`."""

import errno
import json
import os
import subprocess
import sys
import tempfile

PROBE = r'''
import errno, json, os, sys
folder = sys.argv[1]
a, b = os.path.join(folder, "a"), os.path.join(folder, "b")
open(a, "w").close()
open(b, "w").close()
def tried(call):
    try:
        call()
        return "ok"
    except OSError as e:
        return errno.errorcode[e.errno]
results = {
    "hard-links": tried(lambda: os.link(a, os.path.join(folder, "c"))),
    "extended-attributes": tried(lambda: os.setxattr(a, "user.probe", b"1")),
    "unnamed-temporary-files": tried(lambda: os.close(os.open(folder, os.O_TMPFILE | os.O_RDWR, 0o600))),
}
import ctypes
libc = ctypes.CDLL(None, use_errno=True)
r = libc.renameat2(-100, a.encode(), -100, b.encode(), 2)
results["exchange"] = "ok" if r == 0 else errno.errorcode[ctypes.get_errno()]
r = libc.renameat2(-100, a.encode(), -100, os.path.join(folder, "d").encode(), 1)
results["noreplace"] = "ok" if r == 0 else errno.errorcode[ctypes.get_errno()]
shared = os.environ.get("QUILLAN_SHARED_STATE", "")
def state_folder():
    if not shared or not os.environ.get("XDG_STATE_HOME", "").startswith(shared + "/"):
        return "not given"
    if os.stat(shared).st_mode & 0o7777 != 0o1777:
        return "not open to every user"
    path = shared
    while path != os.path.dirname(path):
        if not os.stat(path).st_mode & 0o001:
            return "behind a folder closed to other users: " + path
        path = os.path.dirname(path)
    return "ok"
results["state folder"] = state_folder()
print(json.dumps({"results": results, "shared": shared}))
'''

def named(number):
    return errno.errorcode[number]

EXPECTED = {
    "hard-links": {"hard-links": named(errno.EPERM)},
    "extended-attributes": {"extended-attributes": named(errno.EOPNOTSUPP)},
    "unnamed-temporary-files": {"unnamed-temporary-files": named(errno.EISDIR)},
    "stick": {"hard-links": named(errno.EPERM), "extended-attributes": named(errno.EOPNOTSUPP),
              "unnamed-temporary-files": named(errno.EOPNOTSUPP), "exchange": named(errno.EINVAL),
              "noreplace": named(errno.EINVAL)},
}

def probe(command, folder):
    out = subprocess.run(command + ["/usr/bin/python3", "-c", PROBE, folder],
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out)

def main():
    program = sys.argv[1]
    failures = []
    base = os.environ.get("TMPDIR", "/tmp")
    with tempfile.TemporaryDirectory(dir=base) as scratch:
        os.chmod(scratch, 0o755)
        for variable in ("QUILLAN_SHARED_STATE", "XDG_STATE_HOME"):
            os.environ.pop(variable, None)
        free = probe([], os.path.join(scratch))["results"]
        # The positive control: without the filter, the disk here has all four, and the
        # command is given no state folder.
        for what, result in free.items():
            if result != ("not given" if what == "state folder" else "ok"):
                failures.append(f"without disk-without, {what} gives {result} here: "
                                "the check needs a disk that has it")
        for disk, refused in EXPECTED.items():
            folder = os.path.join(scratch, disk)
            os.mkdir(folder)
            got = probe([program, disk], folder)
            for what, result in got["results"].items():
                want = refused.get(what, "ok")
                if result != want:
                    failures.append(f"{disk}: {what} gave {result}, not {want}")
            if got["shared"] and os.path.exists(got["shared"]):
                failures.append(f"{disk}: the state folder {got['shared']} is left")
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)

main()
