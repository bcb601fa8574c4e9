#!/usr/bin/env python3
"""Reference for the four-plane view's camera: the same views and projections computed
again with numpy from the camera and the objects' transforms, and compared with what the
program stored for every vertex and face.

usage: four_plane_reference.py SCENE.txt
SCENE.txt, whitespace separated:
  camera: eye(3) target(3) bank(degrees) near focal K
  count of objects, then per object:
    scale(3) rotation(3, radians) position(3) vertex-count face-count
    per vertex: position(3), then the program's projected (x, y, depth) in views 0..3
    and its view-0 visibility (0 or 1)
    per face: three vertex indices, then the program's four visibility flags
Exit 0 when everything agrees, 3 when numpy is missing, 1 otherwise (the differences are
printed).
"""
import sys

try:
    import numpy as np
except ImportError:
    print("python3-numpy is not installed")
    sys.exit(3)

tokens = open(sys.argv[1]).read().split()
pos = 0


def take(n):
    global pos
    values = [float(t) for t in tokens[pos:pos + n]]
    pos += n
    return np.array(values)


def rot(axis, a):
    c, s = np.cos(a), np.sin(a)
    if axis == 'x':
        return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])
    if axis == 'y':
        return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])


def world_matrix(scale, angles, position):
    m = np.eye(4)
    m[:3, :3] = np.diag(scale) @ rot('y', angles[1]) @ rot('x', angles[0]) @ rot('z', angles[2])
    m[:3, 3] = position
    return m


def unit(v):
    n = np.linalg.norm(v)
    return v / n if n else v


def look_at(eye, target, up):
    f = unit(target - eye)
    s = unit(np.cross(f, unit(up)))
    v = unit(np.cross(s, f))
    m = np.eye(4)
    m[:3, :3] = np.vstack([s, v, f])
    m[:3, 3] = -m[:3, :3] @ eye
    return m


eye, target = take(3), take(3)
bank, near, focal, K = take(4)
f = unit(target - eye)
base_up = unit(np.cross(unit(np.cross(f, [0, 1, 0])), f))
# Rodrigues' turn of the base up about the line of sight by the bank.
b = np.radians(bank)
up = unit(base_up * np.cos(b) + np.cross(f, base_up) * np.sin(b) + f * np.dot(f, base_up) * (1 - np.cos(b)))
d = np.linalg.norm(eye - target) or 1.0
views = [look_at(eye, target, up),
         look_at(np.array([0, d, 0]), np.zeros(3), np.array([0, 0, -1])),
         look_at(np.array([0, 0, d]), np.zeros(3), np.array([0, 1, 0])),
         look_at(np.array([d, 0, 0]), np.zeros(3), np.array([0, 1, 0]))]

bad = 0
objects = int(take(1)[0])
for o in range(objects):
    scale, angles, position = take(3), take(3), take(3)
    nv, nf = (int(x) for x in take(2))
    W = world_matrix(scale, angles, position)
    block = take(nv * 16).reshape(nv, 16)
    p = np.hstack([block[:, :3], np.ones((nv, 1))])
    got = block[:, 3:15].reshape(nv, 4, 3)
    got_visible = block[:, 15]
    want = np.zeros((nv, 4, 3))
    for k in range(4):
        c = (views[k] @ W @ p.T).T[:, :3]
        z = c[:, 2]
        if k == 0:
            visible = z >= near
            safe = np.where(visible, z, 1.0)
            want[:, 0] = np.where(visible[:, None],
                                  np.stack([c[:, 0] * focal / safe, c[:, 1] * focal / safe, (z - near) / safe], 1), 0)
            if not np.array_equal(visible.astype(float), got_visible):
                print(f"object {o}: view-0 visibility differs", visible.astype(int), got_visible)
                bad += 1
        else:
            want[:, k] = np.stack([c[:, 0] * K, c[:, 1] * K, (z - near) / z], 1)
    diff = np.abs(want - got)
    if diff.max() > 1e-9:
        v, k, a = np.unravel_index(diff.argmax(), diff.shape)
        print(f"object {o}: vertex {v} view {k} axis {a}: want {want[v, k, a]!r} got {got[v, k, a]!r}")
        bad += 1
    faces = take(nf * 7).reshape(nf, 7)
    idx = faces[:, :3].astype(int)
    for k in range(4):
        q = want[:, k]
        q0, q1, q2 = q[idx[:, 0]], q[idx[:, 1]], q[idx[:, 2]]
        cross = (q0[:, 1] - q2[:, 1]) * (q1[:, 0] - q2[:, 0]) - (q1[:, 1] - q2[:, 1]) * (q0[:, 0] - q2[:, 0])
        front = cross < 0
        if k == 0:
            vis = got_visible.astype(bool)
            front &= vis[idx[:, 0]] & vis[idx[:, 1]] & vis[idx[:, 2]]
        if not np.array_equal(front.astype(float), faces[:, 3 + k]):
            print(f"object {o}: face visibility in view {k} differs:", front.astype(int), faces[:, 3 + k])
            bad += 1
print("checked", objects, "objects")
sys.exit(1 if bad else 0)
