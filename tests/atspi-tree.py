#!/usr/bin/env python3
"""What a screen reader sees of one program: its accessible objects as the accessibility bus
gives them, one JSON object a line.

    atspi-tree.py PID [--all]

Each line has the object's path of child indexes from the application, its role, name,
description, states, place on the screen and, for a text field, the text in it. Only objects that are showing are listed unless
--all is given; the line of the object with the keyboard focus has "focused": true. Exits 2 when
the program is not on the bus within ten seconds."""
import json
import sys
import time

import pyatspi


def find_application(pid, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:  # an application that left the bus meanwhile
                continue
        time.sleep(0.2)
    return None


def state_names(states):
    return sorted(pyatspi.stateToString(s).replace(' ', '-') for s in states.getStates())


def walk(obj, path, everything, out, depth=0):
    if obj is None or depth > 60:
        return
    try:
        states = obj.getState()
        showing = states.contains(pyatspi.STATE_SHOWING)
        if everything or showing or depth == 0:
            try:
                box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                place = [box.x, box.y, box.width, box.height]
            except NotImplementedError:
                place = None
            text = None
            if obj.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                try:
                    text = obj.queryText().getText(0, -1)
                except NotImplementedError:
                    pass
            out.append({
                'path': path,
                'role': obj.getRoleName(),
                'name': obj.name or '',
                'description': obj.description or '',
                'states': state_names(states),
                'focused': states.contains(pyatspi.STATE_FOCUSED),
                'place': place,
                'text': text,
            })
        elif not showing:
            return  # what does not show hides its children too
        count = obj.childCount
    except Exception:  # an object gone while it was read
        return
    for index in range(min(count, 2000)):
        try:
            child = obj.getChildAtIndex(index)
        except Exception:
            continue
        walk(child, path + [index], everything, out, depth + 1)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 1
    app = find_application(int(sys.argv[1]), 10)
    if app is None:
        print('the program is not on the accessibility bus', file=sys.stderr)
        return 2
    objects = []
    walk(app, [], '--all' in sys.argv[2:], objects)
    for item in objects:
        print(json.dumps(item, ensure_ascii=False))
    return 0


if __name__ == '__main__':
    sys.exit(main())
