#!/usr/bin/env python3
# Writes the hand-made seeds of the host fuzz target (the byte layout FuzzHost.cpp reads):
#   python3 fuzz/host_seeds.py fuzz/corpus/host
import os, sys, struct
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
K = dict(vistel=0, monela=1, polyva=2, menu=3, fftpanel=4, fmap=5, tofd=6, fmappp=7, tofdpp=8, quarn=9,
         dravon=10, dravonnotify=11, solvan=12, solvannotify=13)
A = dict(nothing=0, release=1, releaseall=2, destroy=3, hidewin=4, deleteform=5, hideform=6, callback=7,
         init=8, load=9, hidepr=10, close=11)
def plan(act, target=None, member=0, args=()):
    t = 0 if target is None else 0x80 + target  # 0x80+k % objects -> k for k < 14... objects size 14 or more
    return [A[act], t, member, len(args)] + list(args)
def arm(obj, act, event=0x40, countdown=0, target=None, member=0, args=()):
    return [2, obj, event, countdown] + plan(act, target, member, args)
def timer(delay, act, target, member=0, args=()):
    return [3, delay] + plan(act, target, member, args)
def step(act, target, member=0, args=()):
    return [8] + plan(act, target, member, args)
def click(obj, x=128, y=128, right=False, dbl=False):
    what = 3 if dbl else 4
    if right: what |= 0x10
    return [5, obj, what, x, y]
def key(obj, k):
    return [5, obj, 0x80 | k, 0, 0]
def run(ms=7): return [6, ms]
def call(obj, member, kind=0, args=()):
    return [0, obj, member & 0xff, member >> 8, kind] + list(args)
# Seeds of faults not mended yet go to the folder beside, which ctest does not replay.
PENDING = set()
def seed(name, kinds, ops, forms=0, flags=0):
    mask = 0
    for k in kinds: mask |= 1 << K[k]
    data = struct.pack('<HBB', mask, forms, flags) + bytes(b & 0xff for op in ops for b in op)
    folder = out.rstrip('/') + '-pending' if name in PENDING else out
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, name), 'wb').write(data)
# Every object with nothing armed; both instruments with windows.
seed('every-object', K.keys(), [run(), click(0), key(2, 0)], forms=0b100100, flags=0b011)
# Inside any event: each act on each object kind.
for kind in K:
    for act in ('release', 'destroy', 'deleteform', 'callback', 'init', 'close'):
        if kind.endswith('notify') and act in ('destroy', 'deleteform'): continue
        k = K[kind]
        seed(f'{kind}-event-{act}', [kind] + (['dravonnotify'] if kind == 'dravon' else ['solvannotify'] if kind == 'solvan' else []),
             [arm(k, act, member=k * 3, args=[0x61, 0x62]), call(k, 3, 1, [0x61, 0x61]), click(k), click(k, dbl=True), key(k, 0), run(8)],
             forms=k % 3, flags=0b010 if act == 'close' else 0)
# A timer that ends things while a dialog or a loop runs.
for kind in ('fmap', 'tofdpp', 'quarn', 'dravon', 'polyva'):
    k = K[kind]
    seed(f'{kind}-timer', [kind], [timer(4, 'deleteform', k), timer(8, 'close', k), click(k, dbl=True), run(7)])

# Inputs that drive the user's door too: the two opening bytes, then the same layout, with
# a tail read backwards (a handler's plan for an event, a timer's in a nested loop, a
# dialog's close). Flags: bit 3 loads a language library, bit 4 leaves out the hot keys.
USER = bytes([0xD5, 0x52])
def user(which, pick, gesture, x=128, y=128):
    return [10, which, pick & 0xff, pick >> 8, gesture, x, y]
def centre(which, pick): return user(which, pick, 1)
def hotkey(n): return [12, n - 1]
def tail_plan(act, target=None, member=0, args=()):
    # Read from the end: the gate byte, then the plan's bytes in order.
    return list(reversed([0xff] + plan(act, target, member, args)))
def user_seed(name, kinds, ops, tail=(), forms=0, flags=0):
    mask = 0
    for k in kinds: mask |= 1 << K[k]
    data = USER + struct.pack('<HBB', mask, forms, flags) + bytes(b & 0xff for op in ops for b in op) + bytes(tail)
    open(os.path.join(out, name), 'wb').write(data)
LARGE, SMALL = 0b110, 0b010
for inst, notify in (('dravon', 'dravonnotify'), ('solvan', 'solvannotify')):
    for size, flags in (('large', LARGE), ('small', SMALL)):
        for lang in (0, 8):
            tag = f'user-{inst}-{size}' + ('-language' if lang else '')
            # Each widget of the window clicked in turn, a run between.
            for first in (0, 12, 24):
                user_seed(f'{tag}-clicks-{first}', [inst, notify],
                          [op for p in range(first, first + 12) for op in (centre(0x80, p), run(3))],
                          tail=[0] * 64, flags=flags | lang)
            # Every hot key, then the window system's close.
            user_seed(f'{tag}-hotkeys', [inst, notify], [op for n in range(1, 13) for op in (hotkey(n), run(8))] + [[4, 0]],
                      tail=[0] * 64, flags=flags | lang)
            # Gate drags, double clicks (zoom) and the zoomed arrows, keys and typing.
            user_seed(f'{tag}-drags', [inst, notify],
                      [user(0, p, g, x, y) for p in range(0, 30, 3) for g, x, y in ((7, 200, 90), (2, 60, 60), (4, 0, 0), (4, 1, 0), (8, 42, 1))],
                      tail=[0] * 64, flags=flags | lang)
        # Handlers acting on most events: hide the window, release, initialise again.
        for act in ('hidepr', 'release', 'init', 'callback'):
            user_seed(f'user-{inst}-{size}-events-{act}', [inst, notify],
                      [centre(0x80, p) for p in range(2, 20, 2)] + [hotkey(10), run(8)],
                      tail=[b for _ in range(6) for b in tail_plan(act, K[inst], member=38, args=[0x61])], flags=flags | 8)
