#!/usr/bin/env python3
"""Writes the applet fuzz target's seed inputs (see fuzz_applet_events.cpp for
the byte encoding): every page of every topic with its keys, a suspension,
an injected failure on a page, a stop and a new start, a stop and release
with failures armed, and failed starts."""
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
source = open(os.path.join(here, '..', 'fuzz_applet_events.cpp')).read()
table = re.search(r'kFaults\[\] = \{(.*?)\};', source, re.S).group(1)
faults = re.findall(r'"([^"]+)"', table)

KEY = {str(d): d for d in range(10)}
KEY.update({'*': 10, '#': 11, 'CLR': 12, 'UP': 13, 'DOWN': 14, 'LEFT': 15, 'RIGHT': 16,
            'SELECT': 17})
TOPICS = {2: [5, 6], 3: [7, 8, 9, 10], 4: [11, 12], 13: [14, 15, 16]}


def key(name):
    return [0, KEY[name]]


def wait(ms):
    return [7, ms - 1]


def command(item):
    return [4, item]


def fault(name, always=False, then_stop=False):
    return [9, faults.index(name), (1 if always else 0) | (2 if then_stop else 0)]


STOP = [15]
START = [16]


def page_visit(topic, page):
    out = command(topic) + wait(30) + command(page) + wait(30)
    for name in ['UP', '1', 'UP', 'DOWN', '2', 'DOWN', 'DOWN', '#', '#', '3', 'UP']:
        out += key(name) + wait(12)
    out += [5] + wait(20) + key('UP') + [6] + wait(20)
    out += key('CLR') + wait(30) + key('CLR') + wait(30)
    return out


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    seeds = {}
    for topic, pages in TOPICS.items():
        for page in pages:
            seeds[f'page-{topic}-{page}'] = page_visit(topic, page)
    seeds['menu-keys'] = (key('DOWN') + key('DOWN') + key('SELECT') + wait(30) + key('DOWN') +
                          key('SELECT') + wait(30) + key('CLR') + wait(30) + key('CLR') + wait(30))
    seeds['page-timer-fails'] = (command(3) + wait(30) + command(7) + fault('ISHELL_SetTimerEx') +
                                 wait(30) + key('UP') + key('CLR') + wait(30))
    seeds['page-frame-fails'] = (command(13) + wait(30) + command(14) +
                                 fault('I3D_StartFrame', True) + wait(40) + key('CLR') + wait(30))
    seeds['topic-menu-fails'] = (fault('create:0x01003101') + command(4) + wait(30) + key('DOWN') +
                                 key('CLR') + wait(30))
    seeds['texture-load-fails'] = (command(13) + wait(30) + command(14) +
                                   fault('ISHELL_LoadResObject', True) + key('UP') + key('UP') +
                                   wait(30) + key('CLR') + wait(30))
    seeds['stop-start-page'] = (command(3) + wait(30) + command(7) + wait(30) + key('UP') + STOP +
                                wait(30) + key('UP') + START + wait(30) + command(2) + wait(30) +
                                command(5) + key('UP') + wait(30) + START + wait(30))
    seeds['stop-with-menu-release-fails'] = (command(4) + wait(30) +
                                             fault('IMENUCTL_DeleteAll', True, True))
    seeds['stop-with-timer-fails'] = (command(13) + wait(30) + command(15) +
                                      fault('ISHELL_SetTimerEx', True, True) + wait(30) +
                                      key('CLR') + wait(30))
    for name in ['MemAlloc', 'I3DModel_Load', 'create:0x01013A83', 'ISHELL_SetTimerEx',
                 'IDISPLAY_GetDeviceBitmap', 'ISHELL_LoadResObject']:
        seeds['start-fails-' + re.sub(r'[^A-Za-z0-9]', '_', name)] = [0xFF, faults.index(name), 0]
    for name, data in seeds.items():
        with open(os.path.join(out_dir, name), 'wb') as f:
            f.write(bytes(data))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, 'applet'))
