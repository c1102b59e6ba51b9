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
    t = 0 if target is None else 0x80 + target  # the host's layout reads it modulo the objects, the user's door as k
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

# Inputs that drive the user's door too: the two opening bytes, the tail's length, then the
# same layout, with the tail at the end (a handler's plan for an event, read from its start;
# a timer's in a nested loop, from its middle; a dialog's close, from its end backwards;
# each round and round). Flags: bit 3 loads a language library, bit 4 leaves out the hot
# keys, bit 5 shows gates A and B.
USER = bytes([0xD5, 0x52])
def user(which, pick, gesture, x=128, y=128):
    return [10, which, pick & 0xff, pick >> 8, gesture, x, y]
def centre(which, pick): return user(which, pick, 1)
def hotkey(n): return [12, n - 1]
# A tail plan's act is its byte % 16 in this table (FuzzHostUser.cpp).
TAIL_ACTS = ['callback'] * 5 + ['nothing', 'hidepr', 'release', 'releaseall', 'init', 'hidewin', 'hideform', 'load',
                                'destroy', 'close', 'deleteform']
CALLBACKS = 49  # kCallBacks in FuzzHost.cpp
HIDEPR, VALUE, ZERO = 8, 47, 48
def tail_plan(act, target=None, member=0, args=(), gate=0xff):
    return [gate, TAIL_ACTS.index(act), 0 if target is None else 0x80 + target, member, len(args)] + list(args)
# Dialog closes in the order a dialog meets them (the tail read backwards from its end).
REJECT, ESC, WINDOW_SYSTEM, BUTTON, RETURN, INSIDE = range(6)
def closes(ways): return list(reversed(ways))
def timer_aligned(first, second, closing=()):
    # The handlers read the tail's first half, the nested timer its second; a byte below
    # 0x30 is a record of one byte that does nothing.
    first, rest = list(first), list(second) + [0] * max(0, len(first) - len(second) - len(closing)) + list(closing)
    first += [0] * (len(rest) - len(first))
    return first + rest
def user_seed(name, kinds, ops, tail=(), forms=0, flags=0):
    mask = 0
    for k in kinds: mask |= 1 << K[k]
    tail = bytes(tail)[:255]
    data = USER + bytes([len(tail)]) + struct.pack('<HBB', mask, forms, flags) + bytes(b & 0xff for op in ops for b in op) + tail
    open(os.path.join(out, name), 'wb').write(data)
# Handlers that mostly call back (members in turn, values in range), now and then answer
# or do nothing, so an input goes deep.
# Members that change a setting and leave the window and its page as they are.
SAFE = [37, 7, 47, 32, 31, 24, 25]  # Gain, Range, Value, CurrentChannel, ActiveChannel, SetGate, StartMeasurement
def calling_tail(inst, n=12, salt=0, members=SAFE):
    t = []
    for i in range(n):
        m = members[(i + salt) % len(members)]
        t += tail_plan('callback', None if i % 3 and members == SAFE else inst, member=m, args=[0x61 + (i + salt) % 8, 0x66])
        if i % 4 == 3: t += tail_plan('nothing', args=[0x61, 0x6b, 0x62])
    return t
LARGE, SMALL, GATES, LANGUAGE, DAC_UPDATE = 0b110, 0b010, 32, 8, 64
def button(n, which=0): return [13, which, n]
# The large window's buttons in order: Close, Freeze, <, >, Save, Open, Print, t-B, DGS, then
# the one the page shows (V on page 1, the dB/mm on the DAC page in its update mode, the
# measuring tools on page 7), then CH 1, CH 2, CH 1+2 (dual build).
# The single-channel window has no t-B: its DGS and page button come one earlier.
LEFT, RIGHT, SAVE, OPEN, PRINT = 2, 3, 4, 5, 6
DGS = dict(dravon=8, solvan=7)
PAGE_BUTTON = dict(dravon=9, solvan=8)
ALL_WAYS = [REJECT, ESC, WINDOW_SYSTEM, BUTTON, RETURN, INSIDE]
# PROBE=1 writes only inputs that show each window after 0 to 7 page steps, for listing
# its widgets and buttons (ORVEX_HOST_FUZZ_WIDGETS=1) when the windows' layouts change.
if os.environ.get('PROBE'):
    for inst, notify in (('dravon', 'dravonnotify'), ('solvan', 'solvannotify')):
        for size, flags in (('large', LARGE), ('small', SMALL)):
            user_seed(f'probe-{inst}-{size}', [inst, notify], [run(20), user(0x80, 0, 4, 0, 0)], flags=flags | GATES)
            for n in range(1, 8):
                user_seed(f'probe-{inst}-{size}-right{n}', [inst, notify], [button(RIGHT)] * n + [run(7), user(0x80, 0, 4, 0, 0)], flags=flags | GATES | DAC_UPDATE)
    sys.exit(0)
for inst, notify in (('dravon', 'dravonnotify'), ('solvan', 'solvannotify')):
    k = K[inst]
    for size, flags in (('large', LARGE), ('small', SMALL)):
        for lang in (0, LANGUAGE):
            tag = f'user-{inst}-{size}' + ('-language' if lang else '')
            # Each widget of the window clicked in turn, a run between.
            for first in (0, 12, 24):
                user_seed(f'{tag}-clicks-{first}', [inst, notify],
                          [op for p in range(first, first + 12) for op in (centre(0x80, p), run(3))],
                          tail=timer_aligned(calling_tail(k, n=8, salt=first), calling_tail(k, n=6, salt=first + 1),
                                             closes([INSIDE, BUTTON, RETURN, ESC, REJECT, WINDOW_SYSTEM])),
                          flags=flags | lang | GATES)
            # Every hot key, then the window system's close.
            user_seed(f'{tag}-hotkeys', [inst, notify], [op for n in range(1, 13) for op in (hotkey(n), run(8))] + [[4, 0]],
                      tail=timer_aligned(calling_tail(k, n=8, salt=5), calling_tail(k, n=6, salt=2),
                                         closes([ESC, WINDOW_SYSTEM, BUTTON, RETURN, REJECT])), flags=flags | lang | GATES)
            # Gate drags on shown gates, double clicks (zoom) and the zoomed arrows, keys and typing.
            user_seed(f'{tag}-drags', [inst, notify],
                      [user(0, p, g, x, y) for p in range(0, 30, 3) for g, x, y in ((7, 200, 90), (2, 60, 60), (4, 0, 0), (4, 1, 0), (8, 42, 1), (7, 40, 220))],
                      tail=timer_aligned(calling_tail(k, n=6, members=[37]), calling_tail(k, n=6, members=[37])),
                      flags=flags | lang | GATES)
        # Handlers that end things inside events: hide the window, release, initialise again.
        for act in ('hidepr', 'release', 'init', 'releaseall'):
            user_seed(f'user-{inst}-{size}-events-{act}', [inst, notify],
                      [centre(0x80, p) for p in range(2, 20, 2)] + [hotkey(10), run(8)],
                      tail=timer_aligned(calling_tail(k, n=4) + tail_plan(act, k, member=HIDEPR, args=[0x61]) + calling_tail(k, n=4, salt=3),
                                         calling_tail(k, n=6, salt=1)),
                      flags=flags | LANGUAGE | GATES)

# Each dialog of each instrument's window opened six times and closed each way, a handler
# and a nested timer acting inside its loop; a button inside clicked picks each of the
# first few buttons in turn (the measuring tools' menu opens its tools so).
for inst, notify in (('dravon', 'dravonnotify'), ('solvan', 'solvannotify')):
    k = K[inst]
    DIALOGS = {'open': ([], OPEN, 0), 'save': ([], SAVE, 0), 'print': ([], PRINT, 0), 'dgs': ([], DGS[inst], 0),
               'firing-level': ([button(RIGHT)], PAGE_BUTTON[inst], 0),
               'measuring-tools': ([button(LEFT)], PAGE_BUTTON[inst], 0),
               'dbmm': ([button(LEFT), button(LEFT)], PAGE_BUTTON[inst], DAC_UPDATE)}
    for name, (before, opener, extra) in DIALOGS.items():
        for lang in (0, LANGUAGE):
            ways = [w + 6 * i for i, w in enumerate(ALL_WAYS)] + [INSIDE + 6, BUTTON + 12, BUTTON + 18, REJECT]
            if name == 'measuring-tools':  # each tool from the menu's buttons, then closed
                ways = [BUTTON, ESC, BUTTON + 6, RETURN, BUTTON + 12, WINDOW_SYSTEM, REJECT, INSIDE, ESC, BUTTON + 18, REJECT]
            user_seed(f'user-{inst}-dialog-{name}' + ('-language' if lang else ''), [inst, notify],
                      before + [op for _ in range(6) for op in (button(opener), run(7), run(7))],
                      tail=timer_aligned(calling_tail(k, n=8, salt=len(name)), calling_tail(k, n=4, salt=3), closes(ways)),
                      flags=LARGE | lang | extra)
    # The zero calibration a host opens with no window shown.
    user_seed(f'user-{inst}-dialog-zero-calibration', [inst, notify],
              [op for _ in range(6) for op in (step('callback', k, member=ZERO), run(7))],
              tail=timer_aligned(calling_tail(k, n=6), calling_tail(k, n=3, salt=2), closes(ALL_WAYS)), flags=LANGUAGE)
# The channel choice while a handler of channel 2's Gain (the first setting the host got)
# ends the instrument or its window.
GAIN_SETTING = 14
for name, act, first in (('release', 'release', []), ('detach', 'hidepr', []), ('ch1-detach', 'hidepr', [button(9)])):
    user_seed(f'user-dravon-channel-choice-{name}', ['dravon', 'dravonnotify'],
              [run(0)] + first + [arm(GAIN_SETTING, act, target=K['dravon'], member=HIDEPR), button(10), run(7)],
              tail=[0] * 8, flags=LARGE | LANGUAGE)

# Inputs of a host writer's shape: the user's door with a panel window of the host's own
# whose buttons start the controls' modes and strips, shortcuts on the forms and the
# panel, handlers that call any member of any object, the user's input through the window
# system, and now and then the program's end with a control still alive. Layout: the two
# opening bytes, the tail's length, mask, forms, flags, the end byte (0xC0 | way, way
# 0 keeps every reference, 1 lets go as main returns, 2 keeps a control in a static
# holder; bits 2-5 pick that control), the steps, the tail.
WRITER = bytes([0xD5, 0x57])
# A writer's tail plan's act is its byte % 32 in this table; a call of any member takes
# its way of calling (method, get, put) from the byte's top three bits.
WRITER_ACTS = (['callback'] * 6 + ['callany'] * 13 + ['nothing'] * 2 +
               ['hidepr', 'release', 'releaseall', 'init', 'hidewin', 'hideform', 'load', 'load', 'destroy', 'close', 'deleteform'])
def writer_plan(act, target=None, member=0, args=(), way=0):
    return [0xff, WRITER_ACTS.index(act) | way << 5, 0 if target is None else 0x80 + target, member, len(args)] + list(args)
def panel_click(n): return [14, n]
def activate(which): return [15, which]
def wuser(which, pick, gesture, x=128, y=128): return [10, which, pick & 0xff, pick >> 8, gesture, x, y]
KEY, CLICK, DOUBLE, DRAG = 4, 0, 2, 6
# Keys by their place in the user's key list (FuzzHostUser.cpp).
UP, DOWN, LEFT_KEY, RIGHT_KEY, ESCAPE, RETURN_KEY, LETTER_A = 0, 1, 2, 3, 6, 7, 22
def writer_seed(name, kinds, ops, tail=(), forms=0, flags=0, end=0, door=WRITER):
    mask = 0
    for k in kinds: mask |= 1 << K[k]
    tail = bytes(tail)[:255]
    data = (door + bytes([len(tail)]) + struct.pack('<HBBB', mask, forms, flags, end) +
            bytes(b & 0xff for op in ops for b in op) + tail)
    open(os.path.join(out, name), 'wb').write(data)
def any_member_tail(n, salt=0, target=None):
    # Calls of members by their place in the table, values in range, a get now and then.
    t = []
    for i in range(n):
        t += writer_plan('callany', target, member=(i * 7 + salt) % 64, args=[0x61 + (i + salt) % 5, 0x66, 0x60],
                         way=1 if i % 4 == 3 else 0)
    return t
# The windows the user's input chooses among are sorted by title: the control's form, then
# the panel. In the form, widget 1 is the control's window.
FORM, PANEL = 0, 1
for kind in ('quarn', 'fmappp', 'tofdpp', 'fmap', 'tofd'):
    k = K[kind]
    # Each panel button in turn, a click into the form's control and the arrows and Esc
    # between (the shortcuts the form holds), handlers calling any member.
    writer_seed(f'writer-{kind}-panel', [kind],
                [op for n in range(0, 24) for op in (panel_click(n), wuser(FORM, 1, CLICK, 40 + n * 7, 100), run(2),
                                                     wuser(FORM, 1, KEY, [LEFT_KEY, RIGHT_KEY, UP, ESCAPE][n % 4]),
                                                     wuser(FORM, 1, CLICK, 128, 128), run(2))],
                tail=timer_aligned(any_member_tail(10, salt=k, target=k), any_member_tail(6, salt=k + 3, target=k)))
    # A mode or strip started from the panel while the panel keeps the input, moves and
    # clicks over the panel, then the user back in the form.
    writer_seed(f'writer-{kind}-panel-keeps-input', [kind],
                [op for n in range(0, 12) for op in (panel_click(n), wuser(PANEL, 0, DRAG, 60, 200), panel_click(n + 1),
                                                     activate(FORM), wuser(FORM, 1, DOUBLE, 90, 90), run(3))],
                tail=timer_aligned(any_member_tail(8, salt=2 * k), any_member_tail(4, salt=k)))
    # The program ends with the mode running and a control alive: the weld each way, the
    # post-processing maps as a host's main returns (each end a process of its own).
    for way in (range(3) if kind == 'quarn' else [1] if kind in ('fmappp', 'tofdpp') else []):
        writer_seed(f'writer-{kind}-end-{way}', [kind], [panel_click(0), panel_click(1), wuser(FORM, 1, CLICK), run(4)],
                    tail=any_member_tail(4, salt=way), end=0xC0 | way)
# Handlers of every object's events that call any member, the instruments' windows shown
# and their buttons clicked through the window system.
for inst, notify in (('dravon', 'dravonnotify'), ('solvan', 'solvannotify')):
    k = K[inst]
    writer_seed(f'writer-{inst}-any-member', [inst, notify, 'vistel'],
                [op for p in range(0, 12) for op in (button(p), run(3), wuser(0, p, KEY, [UP, DOWN, RETURN_KEY][p % 3]))],
                tail=timer_aligned(any_member_tail(12, salt=k), any_member_tail(8, salt=k + 1)), flags=LARGE | GATES)
    if inst == 'dravon':
        writer_seed(f'writer-{inst}-end', [inst, notify, 'polyva'], [panel_click(0), run(4)],
                    tail=any_member_tail(4), flags=SMALL, end=0xC0 | 1)

# Inputs of the writer's shape with more of a host's ways (FuzzHost.h): the opening bytes
# D5 58, then the writer's layout. Steps 16 make a control of a kind again (the kind, the
# form in the high nibble) and 17 start a repeating timer; a plan's act is its byte % 16
# (Act in FuzzHost.h), a tail plan's its byte % 32 in REACH_ACTS; the panel has a button
# for every method of every object, picked by a word. Forms bit 7 makes the weld (an odd
# place) for analysis, so that it loads scans.
REACH = bytes([0xD5, 0x58])
ACTS = ['nothing', 'release', 'releaseall', 'destroy', 'hidewin', 'deleteform', 'hideform', 'callback', 'init', 'load',
        'hidepr', 'close', 'callany', 'modal', 'reenter', 'sinks']
REACH_ACTS = (['callback'] * 5 + ['callany'] * 8 + ['nothing'] * 2 + ['modal'] * 2 + ['reenter'] * 2 + ['sinks'] * 2 +
              ['hidepr', 'release', 'releaseall', 'init', 'hidewin', 'hideform', 'load', 'load', 'destroy', 'close',
               'deleteform'])
ANALYSIS = 0x80
def reach_plan(act, target=None, member=0, args=(), high=0):
    return [0xff, REACH_ACTS.index(act) | high << 5, 0 if target is None else 0x80 + target, member, len(args)] + list(args)
def reach_step(act, target, member=0, args=()):
    return [8, ACTS.index(act), 0x80 + target, member, len(args)] + list(args)
def reach_panel(n): return [14, n & 0xff, n >> 8]
def make_again(kind, form=0): return [16, K[kind] | form << 4]
def repeating(interval, ticks, act, target, member=0, args=()):
    return [17, interval, ticks, ACTS.index(act), 0x80 + target, member, len(args)] + list(args)
def reach_seed(name, kinds, ops, tail=(), forms=0, flags=0, end=0):
    writer_seed(name, kinds, ops, tail, forms, flags, end, door=REACH)
# Each sound scan of each kind loaded with no handler acting: each must load.
SCANS = dict(fmappp=3, tofdpp=2, quarn=2)
for kind, n in SCANS.items():
    reach_seed(f'reach-{kind}-loads', [kind], [reach_step('load', K[kind], member=i) for i in range(n)] + [run(3)],
               forms=ANALYSIS)
    # Again with handlers that only read what they are told (no answers, no calls).
    reach_seed(f'reach-{kind}-loads-reading', [kind], [reach_step('load', K[kind], member=i) for i in range(n)] + [run(3)],
               tail=reach_plan('nothing') * 6, forms=ANALYSIS)
# Every method of each object from the panel in turn, the arguments a host's (from the
# tail: paths, small numbers, its windows; a file dialog answered with a parameter file
# or a writable name), an argument short now and then.
def arguments_tail(n, salt=0):
    t = []
    for i in range(n):
        t += [0x10 if i % 5 == 4 else 0, (i * 5 + salt) % 16, 1 + i % 3, 2, 0x6a + 16 * (i % 8), 0xf8]
    return t
PANEL_KINDS = [('vistel', []), ('monela', []), ('polyva', []), ('menu', []), ('fftpanel', []), ('fmap', []), ('tofd', []),
               ('fmappp', []), ('tofdpp', []), ('quarn', []), ('dravon', ['dravonnotify']), ('solvan', ['solvannotify'])]
for kind, more in PANEL_KINDS:
    for first in range(0, 108, 36):
        reach_seed(f'reach-{kind}-panel-{first}', [kind] + more,
                   [reach_panel(n) for n in range(first, first + 36)] + [run(3)],
                   tail=arguments_tail(30, salt=first), forms=ANALYSIS, flags=LARGE if more else 0)
# Handlers inside events that run the host's own modal box, enter the member that raised
# the event again, connect and disconnect sinks, and call any member with an argument
# short; objects the events hand over adopted.
for kind in ('quarn', 'tofdpp', 'fmappp', 'vistel', 'polyva', 'dravon'):
    k = K[kind]
    more = ['dravonnotify'] if kind == 'dravon' else []
    t = []
    for i in range(8):
        t += reach_plan(['modal', 'reenter', 'sinks', 'callany', 'sinks', 'reenter', 'modal', 'sinks'][i], k if i % 2 else None,
                        member=i * 3, args=[0xe1, 0x61, 0x62] if i % 3 == 0 else [0x61, 0x62])
    reach_seed(f'reach-{kind}-events', [kind] + more,
               [op for n in range(0, 12) for op in (reach_panel(n * 3), wuser(FORM, 1, CLICK, 40 + n * 9, 90 + n), run(2))],
               tail=timer_aligned(t, reach_plan('callback', k, member=5) * 4), forms=ANALYSIS, flags=SMALL if more else 0)
# Two controls of a kind, and one made again after the host let go of it; a repeating
# timer that calls members; clicks with the event loop turning between press and release.
for kind in ('quarn', 'tofdpp', 'fmappp', 'vistel', 'polyva', 'menu'):
    k = K[kind]
    reach_seed(f'reach-{kind}-again', [kind],
               [make_again(kind, 1), run(2), [7, k], make_again(kind, 2), run(2), make_again(kind),
                repeating(5, 4, 'callback', k, member=7, args=[0x61, 0x62]), wuser(FORM, 1, CLICK, 60, 61),
                wuser(FORM, 1, DRAG, 90, 93), reach_panel(1), reach_panel(2), run(8)],
               tail=arguments_tail(12), forms=ANALYSIS)
# The notifiers asked for members they do not have; handlers armed on a control's events
# that enter the member again, change the sinks and run the host's box.
def reach_arm(obj, act, member=0, args=(), event=0x40, countdown=0):
    return [2, obj, event, countdown, ACTS.index(act), 0, member, len(args)] + list(args)
for inst, notify in (('dravon', 'dravonnotify'), ('solvan', 'solvannotify')):
    reach_seed(f'reach-{notify}-calls', [inst, notify],
               [reach_step('callany', K[notify], member=i, args=[0x61, 0x62][:i % 3]) for i in range(8)] + [run(2)])
for kind in ('quarn', 'tofdpp', 'fmappp', 'vistel', 'polyva'):
    k = K[kind]
    reach_seed(f'reach-{kind}-armed', [kind],
               [reach_arm(k, 'reenter', args=[0x61]), reach_arm(k, 'sinks', member=0, countdown=1),
                reach_arm(k, 'sinks', member=1, countdown=2), reach_arm(k, 'sinks', member=2, countdown=3),
                reach_arm(k, 'modal', member=3, countdown=4), reach_arm(k, 'reenter', countdown=5, args=[0xe1, 0x62, 0x63])] +
               [op for n in range(0, 10) for op in (reach_panel(n), wuser(FORM, 1, CLICK, 50 + n * 11, 80), run(2))],
               tail=arguments_tail(10), forms=ANALYSIS)
# The parameter files opened and saved from the panel with the large window shown, each
# dialog answered as the tail says (a file, a writable name, or cancelled).
for inst, notify in (('dravon', 'dravonnotify'), ('solvan', 'solvannotify')):
    show = 17 if inst == 'dravon' else 16
    reach_seed(f'reach-{inst}-parameter-files', [inst, notify],
               [op for n in range(show + 1, show + 5) for op in (reach_panel(show), reach_panel(n), run(2))] +
               [reach_panel(show), reach_panel(show + 2), reach_panel(show + 3), reach_panel(show + 2), run(2)],
               tail=[5, 6, 9, 10, 13, 14, 1, 2, 17, 18] * 3, flags=LARGE)
