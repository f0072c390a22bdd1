"""The seventeen newer level templates as they were laid out: each level below is placed by hand,
piece by piece; level_parts.py only writes the JSON shapes and keeps the camera bookkeeping.

    python3 tools/levels/make_levels.py assets/levels            # the levels as the game has them
    SEA=1 python3 tools/levels/make_levels.py assets/levels      # with their sea life (prefabs/sea)
    SEA=1 GOALS=1 python3 tools/levels/make_levels.py assets/levels   # ... and their fish and gem goals
    keltrona bake assets/levels/*.json && keltrona check

It rewrites the files whole: a change made by hand in a level file is lost when the file is made
again, so change a level here or in its file, not both. level1..3 are not made here.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_parts import *  # noqa: E402,F401,F403

OUT = sys.argv[1]

SAND = (0.9, 0.78, 0.55)
def jump_in(S, P, Z, qend, land, top, y0=1.0, speed_after=4.0, land_t=1.0, cam=None, takeoff_gap=2.0, tag="", land_extra=None):
    """Quay end -> arc into the sea; takeoff, splash and landing zones."""
    s, e, t = (0, y0, qend), land, top
    P.append(point("QuayEnd" + tag, s))
    P.append(arc("Jump" + tag, s, e, t))
    Z.append(takeoff("Takeoff" + tag, (0, y0, qend - takeoff_gap)))
    c = crossing(s, t, e, 0.0)
    # By default the camera follows behind the diver, a little above: a tall screen sees far ahead
    # that way, where the catches come from.
    Z.append(splash("Splash" + tag, (0, 0, round(c[2], 2)), cam or V(e[1] + 1.8)))
    lz = dict(changeSpeed=True, playerMoveSpeed=speed_after, speedLerpTime=land_t)
    if land_extra: lz.update(land_extra)
    Z.append(landing("Landing" + tag, (0, e[1], e[2] + 1.5), **lz))


def loop(P, Z, name, zc, c, R, v, pre, x0=0.0, x_shift=1.5, n=24, after=None):
    """A vertical loop of radius R about (x, c, zc), entered at its bottom going forward; the diver
    pitches with it at the loop's own rate and is levelled at the exit, which sits x_shift aside so
    the exit zone is not crossed on the way in."""
    bottom = c - R
    P.append(point(name + "In", (x0, bottom, zc)))
    for i in range(1, n + 1):
        a = math.radians(-90 + 360.0 * i / n)
        P.append(point("%s%d" % (name, i), (x0 + x_shift * i / n, c + R * math.sin(a), zc + R * math.cos(a))))
    perimeter = 2 * n * R * math.sin(math.pi / n)
    rate = 360.0 / (perimeter / v + 0.5 * n / 60.0)
    # Held still behind the loop, at its height: the diver climbs, comes over toward the camera and
    # down again in front of it. (A turn of the camera itself would be instant while its place glides.)
    # A lock is instant, so it comes as the loop starts, with the diver that far ahead of it already.
    Z.append(camera(name + "Frame", (x0, bottom, zc - 1.1), V(c, dist=7.4, pitch=0, Lock_Z=True, locked_Z_Value=zc - 8.5),
                    size=(1, 1.2, 0.6)))
    Z.append(zone(name + "Spin", (x0, bottom, zc - 0.3), size=(1, 1.2, 0.6), clearOtherModifiersEffects=True,
                  changeSpeed=True, playerMoveSpeed=v, speedLerpTime=0.3,
                  changeRotation=True, isLoopRotation=True, rotVector=(-1, 0, 0), rotSpeed=round(rate, 2)))
    out = after or V(bottom + 2.5)
    g = ahead_target(); g.update(changeCamera=True, **cam_change(out))
    set_view(out)
    g.pop("clearOtherModifiersEffects")
    Z.append(steady(name + "Out", (x0 + x_shift, bottom, zc + 0.7), t=0.2, fix=0.3, size=(0.8, 1.2, 0.6), **g))

# ---- The look of the levels: props that go with a level's name, and its palette. Apart from the
# paths, the zones and the sea life.

def wreck(S, x, z):
    """A sunken sailing ship, bow first into the sand and heeled over away from the camera: a
    rounded hull (solid: the aim line stops on it), its deck, a cabin, a broken mast under the
    surface with its yard, and the ribs of its broken stern."""
    WOOD, DARK, PLANK = (0.42, 0.28, 0.16), (0.3, 0.2, 0.12), (0.55, 0.4, 0.24)
    S.add("Hull", (x, -6.1, z), "capsule", WOOD, rot=(84, 0, -12), scale=(1.3, 1, 0.7), radius=1.6, height=18, segments=10, rings=3)
    S.obstacle(S.items[-1], [0, 0, 0], (3.2, 18, 3.2))
    S.add("Keel", (x + 0.3, -7.0, z), "box", DARK, rot=(-6, 0, -12), size=[0.3, 0.5, 17])
    S.box("Deck", (x + 0.2, -4.95, z), (3.6, 0.2, 15), PLANK, rot=(-6, 0, -12))
    S.box("Cabin", (x - 0.1, -4.3, z - 5), (2.2, 1.6, 3), (0.5, 0.35, 0.2), rot=(-6, 0, -12))
    S.add("Mast", (x + 0.6, -2.7, z + 3), "cylinder", DARK, rot=(0, 0, -12), radius=0.2, height=4.4, segments=8)
    S.box("Yard", (x + 0.95, -0.9, z + 3), (4.2, 0.18, 0.18), DARK, rot=(0, 0, -12))
    for k in range(3):
        S.add("Rib", (x - 1.3, -5.6, z + 8 + k * 1.1), "cylinder", DARK, rot=(0, 0, 28), radius=0.12, height=2.6, segments=5)
        S.add("Rib", (x + 1.5, -5.2, z + 8 + k * 1.1), "cylinder", DARK, rot=(0, 0, -28), radius=0.12, height=2.6, segments=5)

def cliffs(S, top, face):
    """Crags beyond the far side of a high jump (the side view looks at them past the diver), out of
    the cameras' way, so the picture shows how far down the water is; the cliff's face has ledges
    down to the sea."""
    ROCK, DARK = (0.5, 0.45, 0.4), (0.4, 0.36, 0.33)
    S.add("Crag", (-10, top - 3, -3), "sphere", ROCK, rot=(0, 20, 6), scale=(3, 9, 9), radius=1.0, segments=7, rings=5)
    S.add("Crag", (-11, top + 1, -12), "sphere", DARK, rot=(0, -15, 0), scale=(3.5, 8, 5), radius=1.0, segments=7, rings=5)
    S.add("Crag", (-8.5, -1, 9), "sphere", ROCK, rot=(0, 30, 0), scale=(2.5, 3, 4), radius=1.0, segments=6, rings=4)
    # Sea stacks out ahead on the far side, as tall as the cliff: the fall is measured against them.
    S.add("Stack", (-8, -1.5, 17), "sphere", ROCK, rot=(0, 40, 4), scale=(2.2, 8.5, 2.6), radius=1.0, segments=7, rings=5)
    S.add("Stack", (-11, -2, 27), "sphere", DARK, rot=(0, -20, -3), scale=(2.6, 7, 3), radius=1.0, segments=7, rings=5)
    for k, y in enumerate((top - 2.2, top - 4.6, top - 6.8)):
        S.box("Ledge", (0.3 * (k - 1), y, face + 0.15), (5.2 - k * 0.6, 0.35, 0.5), DARK)

def side_view(Z, name, pos, height, dist, view=None, **f):
    """From here the rig's side view watches from the right (a jump seen in profile), its height
    locked above the water; the splash then takes the camera under the surface with the diver. A
    camera change that leaves the run's speed as it is (clearing the other zones' effects would end
    a sprint); its target still goes to the arm, so the splash's switch takes it out of the camera's
    group again."""
    view = view or VD(height, dist=dist)
    g = ahead_target(); g.pop("clearOtherModifiersEffects")
    g.update(changeCamera=True, **cam_change(view)); g.update(f)
    set_view(view)
    Z.append(zone(name, pos, **g))

def rain():
    """Rain over the diver: thin streaks falling fast from a disc above him that moves with him,
    slanted by the wind across the picture, gone at the surface."""
    # Their life ends before they fall the 8.8 to the surface, at their fastest (25 a second, 95% of it down).
    drops = {"type": "ParticleSystem", "startLifetime": [0.33, 0.36], "startSpeed": [23, 25], "startSize": [0.025, 0.04],
             "startColor": [0.8, 0.84, 0.9, 0.55], "rateOverTime": 700, "shape": "cone", "shapeAngle": 2,
             "shapeRadius": 9, "maxParticles": 320, "fadeOut": False, "seed": 7, "simulateInLocalSpace": True,
             "look": "glow", "stretch": 0.03}
    # Pitched down 72 degrees and turned a quarter about the vertical: falling with a lean to the
    # right, as the wind drives it.
    return obj("Rain", comps=[{"type": "OceanFollower"}],
               children=[obj("Drops", (-2.5, 8.8, 5), rot=(72, 90, 0), comps=[drops])])

# Each level's palette: the sky (the background and far haze above water), the light from the sky
# and the sun, the haze's reach, the water's tint and reach, the sea surface's colour and the sand
# of its sea bed.
def P_(sky, water, sand, skyLight=(0.6, 0.66, 0.7), sun=(0.62, 0.6, 0.54), fog=(40, 170), wfog=(4, 55), surface=None, waves=None):
    # The surface seen from above: the water's own tint, lighter. waves: (height, length, speed,
    # shade, cells) of a sea rougher than the calm one every level has unless it says otherwise.
    surface = surface or tuple(round(min(1.0, 0.12 + c * 1.45), 2) for c in water)
    p = dict(sky=sky, skyLight=skyLight, sunColor=sun, fogStart=fog[0], fogEnd=fog[1], water=water, surface=surface,
             waterFogStart=wfog[0], waterFogEnd=wfog[1], sand=sand)
    if waves: p.update(waveHeight=waves[0], waveLength=waves[1], waveSpeed=waves[2], waveShade=waves[3], waveCells=waves[4])
    return p
PALETTES = {
    "first_catch": P_((0.62, 0.84, 0.98), (0.05, 0.42, 0.55), (0.93, 0.83, 0.6)),
    "shallows": P_((0.64, 0.88, 0.98), (0.1, 0.55, 0.6), (0.95, 0.88, 0.68), wfog=(6, 70)),
    "kelp_forest": P_((0.62, 0.74, 0.78), (0.07, 0.3, 0.26), (0.62, 0.6, 0.44), skyLight=(0.55, 0.62, 0.6), wfog=(3, 42)),
    "long_pier": P_((0.96, 0.76, 0.56), (0.05, 0.3, 0.45), (0.86, 0.74, 0.52), sun=(0.82, 0.62, 0.42), skyLight=(0.66, 0.6, 0.58)),
    "cliff_dive": P_((0.45, 0.7, 0.95), (0.02, 0.24, 0.46), (0.8, 0.74, 0.56), wfog=(4, 50)),
    "stepping_stones": P_((0.58, 0.82, 0.97), (0.05, 0.4, 0.52), SAND),
    "barrel_roll": P_((0.52, 0.78, 0.98), (0.03, 0.36, 0.56), (0.92, 0.8, 0.6)),
    "the_wreck": P_((0.6, 0.68, 0.72), (0.06, 0.25, 0.28), (0.64, 0.6, 0.46), skyLight=(0.52, 0.58, 0.6), wfog=(3, 38)),
    "surf_hopper": P_((0.5, 0.82, 1.0), (0.04, 0.45, 0.6), SAND),
    "shark_alley": P_((0.55, 0.64, 0.74), (0.03, 0.2, 0.32), (0.7, 0.66, 0.55), wfog=(3, 45)),
    "loop_lagoon": P_((0.66, 0.88, 0.95), (0.08, 0.5, 0.55), (0.94, 0.86, 0.66)),
    "gull_point": P_((0.96, 0.72, 0.62), (0.08, 0.3, 0.45), (0.93, 0.85, 0.62), sun=(0.85, 0.6, 0.45), skyLight=(0.7, 0.6, 0.6)),
    "deep_water": P_((0.5, 0.68, 0.85), (0.01, 0.15, 0.3), (0.75, 0.7, 0.55), wfog=(3, 40)),
    "slalom": P_((0.56, 0.8, 0.96), (0.04, 0.38, 0.55), (0.92, 0.82, 0.6)),
    "whirlpool": P_((0.62, 0.72, 0.9), (0.05, 0.25, 0.5), (0.85, 0.8, 0.65)),
    "reef_gauntlet": P_((0.55, 0.85, 1.0), (0.03, 0.48, 0.62), (0.96, 0.86, 0.62), wfog=(5, 62)),
    "storm_run": P_((0.3, 0.33, 0.37), (0.05, 0.16, 0.2), (0.55, 0.55, 0.52), skyLight=(0.36, 0.39, 0.43),
                    sun=(0.34, 0.35, 0.37), fog=(8, 75), wfog=(2, 32), surface=(0.2, 0.3, 0.34), waves=(0.7, 18, 6, 0.55, 60)),
}

class Snap(dict):
    # Keeps each level's hunts with it, for the sea life placed after all levels are built.
    def __setitem__(self, k, v): super().__setitem__(k, v + (dict(HUNTS),))

def levels():
    L = Snap()

    # ---- First Catch: the shot taught by pacing. A quick run, a low jump, then a short slow
    # stretch with three fish in a row straight ahead while the gun sweeps slowly across them.
    S, P, Z = start()
    S.quay(-12, -3)
    S.bollard((1.6, 1.25, -5)); S.crate((-1.3, 1.35, -8))
    S.floor(-5, 70)
    for z in (8, 22, 36, 50, 62): S.rock((-5, -6.4, z), (0.62, 0.6, 0.58), yaw=z * 7)
    for z in (14, 30, 44, 58): S.weed((-3.5, -5.6, z), (0.3, 0.7, 0.35))
    S.coral((-2.5, -6.9, 27), (1.0, 0.55, 0.4)); S.coral((-4, -6.9, 29), (0.95, 0.75, 0.35), h=1.0)
    P.append(point("Start", (0, 1, -10)))
    Z.append(speed("Run", (0, 1, -9), 5, 0.5))
    # A short jump lands close to the quay: the camera behind the diver comes in nearer, clear of it.
    jump_in(S, P, Z, -3, (0, -2.5, 5), (0, 3, 0.5), speed_after=2.5, land_t=1.0, takeoff_gap=1.0, cam=V(-0.7, dist=4.5))
    P += [point("Approach", (0, -2.5, 12)), point("Glide", (0, -2.5, 24)), point("Rest", (0, -2.5, 40))]
    Z.append(hunt("SlowDown", (0, -2.5, 7), 0.35, (0, 0.5, 16), (0, -5.5, 16), 1.5, lerp=0.4, beyond=4, own_end=True))
    Z.append(hunt_end("HuntOver", (0, -2.5, 15), lerp=0.6))
    Z.append(end("EndZone", (0, -2.5, 26)))
    L["first_catch"] = ("First Catch", S, P, Z, {})

    # ---- Shallows: two gentle hunts close under the surface, a low camera.
    S, P, Z = start()
    S.quay(-12, -4.5, color=(0.62, 0.58, 0.5))
    S.post((1.9, -6.9, 4), h=8); S.post((-1.9, -6.9, 4), h=8)
    S.floor(-5, 80, y=-4.4)
    S.garden(6, 76, 5, 3, weed=(0.35, 0.72, 0.3), floor_y=-4.4, coral=(0.98, 0.6, 0.5))
    P.append(point("Start", (0, 1, -10)))
    Z.append(speed("Run", (0, 1, -9), 5, 0.5))
    jump_in(S, P, Z, -3, (0, -1.8, 5), (0, 3, 0.5), speed_after=3, takeoff_gap=1.0,
            cam=V(-0.4, yaw=-9, pitch=4))
    P += [point("Reach1", (0, -1.8, 19)), point("Reach2", (0, -2.2, 35)), point("Reach3", (0, -1.8, 51)), point("Rest", (0, -1.8, 70))]
    Z.append(hunt("Hunt1", (0, -1.8, 10), 0.4, (0, 0.5, 20), (0, -3.5, 20), 1.4))
    Z.append(hunt_end("Hunt1End", (0, -1.9, 19)))
    Z.append(hunt("Hunt2", (0, -2.2, 32), 0.4, (0, 0.2, 42), (0, -3.8, 42), 1.4))
    Z.append(hunt_end("Hunt2End", (0, -2.1, 40)))
    Z.append(end("EndZone", (0, -1.8, 57)))
    L["shallows"] = ("Shallows", S, P, Z, {})

    # ---- Kelp Forest: a weaving swim between kelp stalks, seen three-quarters from the side.
    S, P, Z = start()
    S.quay(-12, 4, color=(0.5, 0.52, 0.5))
    S.floor(-5, 90)
    for i, z in enumerate(range(12, 86, 3)):
        S.kelp((-2.5 - (i % 3) * 1.6, -6.9, z + (i % 2)), h=4.6 + (i % 4) * 0.55, blades=i % 2 == 0)
    for z in (20, 41, 63): S.rock((-1.5, -6.3, z), (0.45, 0.5, 0.45), s=(2.5, 1.6, 2))
    P.append(point("Start", (0, 1, -10)))
    Z.append(speed("Run", (0, 1, -9), 6, 0.5))  # a quick run to the jump: the first hunt comes sooner
    jump_in(S, P, Z, 4, (0, -4, 15), (0, 4.5, 8), speed_after=4.2,
            cam=V(-1.6, yaw=-18, dist=8, pitch=8))
    for i, (y, z) in enumerate([(-2, 22), (-5, 29), (-2.5, 36), (-5, 44), (-2, 52), (-4.5, 60), (-3, 68), (-3, 85)]):
        P.append(point("Weave%d" % (i + 1), (0, y, z)))
    Z.append(hunt("Gap1", (0, -3.4, 31), 0.35, (0, -0.5, 40), (0, -6, 40), 2.2, beyond=4))
    Z.append(hunt_end("Gap1End", (0, -3.6, 37)))
    Z.append(hunt("Gap2", (0, -3.2, 54), 0.35, (0, -6, 63), (0, -1, 63), 2.2, beyond=4))
    Z.append(hunt_end("Gap2End", (0, -4.1, 62)))
    Z.append(end("EndZone", (0, -3, 74)))
    L["kelp_forest"] = ("Kelp Forest", S, P, Z, {})

    # ---- Long Pier: a long run with a look to each side, a sprint and a big jump, one fast sweep.
    S, P, Z = start()
    S.quay(-12, 4, width=3.2, color=(0.5, 0.4, 0.3), planks=(0.62, 0.45, 0.28))
    for z in range(-10, 5, 4): S.post((1.7, -6.9, z), h=8.4); S.post((-1.7, -6.9, z), h=8.4)
    S.crate((-1.0, 1.35, -6)); S.crate((-1.1, 1.35, -1), yaw=50); S.barrel((1.0, 1.45, 2))
    S.floor(0, 100)
    S.garden(24, 96, 6, 11)
    P.append(point("Start", (0, 1, -10)))
    # A sprint from the first step, glancing to each side, so the first shot comes soon.
    Z.append(turn("LookLeft", (0, 1, -8.6), (0, 0, 0), (0, -35, 0), t=0.4, changeSpeed=True, playerMoveSpeed=8, speedLerpTime=0.3))
    Z.append(turn("LookRight", (0, 1, -6.5), (0, -35, 0), (0, 35, 0), t=0.6, ref=(0, -35, 0)))
    Z.append(turn("LookAhead", (0, 1, -3), (0, 35, 0), (0, 0, 0), t=0.4, ref=(0, 35, 0)))
    # The big jump seen in profile from the right, the camera already there as he leaves the pier;
    # the splash keeps the side view and takes it under with him.
    side_view(Z, "SideJump", (0, 1, 1), 2.5, 13)
    jump_in(S, P, Z, 4, (0, -4, 18), (0, 6, 10), speed_after=4, land_t=0.6, takeoff_gap=2.0,
            cam=VD(-1.6, dist=13))
    P += [point("Swim1", (0, -4, 30)), point("Swim2", (0, -3, 46)), point("Rest", (0, -3, 66))]
    Z.append(hunt("Sweep", (0, -4, 23.5), 0.4, (0, 1, 35.5), (0, -7, 35.5), 4.0))
    Z.append(hunt_end("SweepEnd", (0, -3.4, 33.5)))
    Z.append(end("EndZone", (0, -3, 50)))
    L["long_pier"] = ("Long Pier", S, P, Z, {})

    # ---- Cliff Dive: from a high rock, a long fall deep down; the camera sinks with the diver.
    S, P, Z = start()
    S.box("Cliff", (0, -1.5, -5), (6, 13, 16), (0.48, 0.44, 0.4))
    S.box("CliffTop", (0, 5.05, -5), (5.6, 0.1, 15.8), (0.36, 0.55, 0.3))
    # The face the drop is watched from is layered rock, not a plain block: bands of lighter and
    # darker stone proud of it, and a shelf stepping out near the water.
    for k, (y, h, c) in enumerate(((4.3, 0.7, (0.56, 0.5, 0.43)), (3.1, 0.45, (0.38, 0.34, 0.31)),
                                   (2.0, 0.8, (0.6, 0.53, 0.44)), (0.9, 0.35, (0.42, 0.37, 0.33)))):
        S.add("Strata", (3.04 + 0.04 * (k % 2), y, -5.2), "box", c, size=[0.1, h, 15.4 - 0.8 * k], side=False)
    S.add("Shelf", (3.45, 0.2, -6.0), "box", (0.45, 0.41, 0.37), size=[0.9, 2.4, 12.0], side=None)
    S.add("ShelfTop", (3.4, 1.42, -6.3), "box", (0.52, 0.47, 0.4), size=[0.8, 0.05, 10.8], side=False)
    S.rock((-2, 5.3, -9), (0.45, 0.42, 0.4), s=(1.4, 1, 1.2), side=False)
    cliffs(S, top=5, face=3)
    S.floor(0, 90)
    S.garden(16, 86, 5, 17, rock=(0.42, 0.42, 0.46), weed=(0.25, 0.5, 0.35))
    P.append(point("Start", (0, 5, -10)))
    # The drop seen from the right and a little behind, from the cliff's edge down into the sea.
    side_view(Z, "SideDrop", (0, 5, -1.5), None, None, view=V(6.0, yaw=-70, dist=13, pitch=2))
    jump_in(S, P, Z, 2, (0, -5, 18), (0, 10, 7), y0=5, speed_after=3.2, land_t=2,
            cam=V(-2.0, yaw=-65, dist=11, pitch=4))
    P += [point("Deep1", (0, -5.6, 30)), point("Deep2", (0, -6, 44)), point("Rise", (0, -3.5, 58)), point("Rest", (0, -3.5, 78))]
    Z.append(hunt("FloorHunt", (0, -5.4, 26), 0.3, (0, -2.5, 37), (0, -6.8, 37), 1.5))
    Z.append(hunt_end("FloorHuntEnd", (0, -5.8, 34.5)))
    Z.append(camera("Brighter", (0, -5.2, 50), V(-3.2, yaw=-65, dist=10, pitch=-4)))
    Z.append(end("EndZone", (0, -3.5, 66)))
    L["cliff_dive"] = ("Cliff Dive", S, P, Z, {"y_offset": 4})

    # ---- Stepping Stones: hops over rocks and a raft above the water, then the dive.
    S, P, Z = start()
    S.quay(-12, 0)
    S.rock((0, 0.1, 7), (0.5, 0.5, 0.52), s=(2.2, 1.5, 2.2), radius=1.0, side=None)  # the stone hopped on
    S.box("Raft", (-0.35, 0.6, 15.5), (2.2, 0.4, 3), (0.62, 0.45, 0.25))
    S.barrel((-0.9, 1.25, 15.2), rot=(90, 0, 0))
    S.floor(0, 95)
    S.garden(18, 92, 5, 23, coral=(0.9, 0.4, 0.55))
    P.append(point("Start", (0, 1, -10)))
    P.append(point("QuayEnd", (0, 1, 0)))
    P.append(arc("Hop1", (0, 1, 0), (0, 1.6, 6.4), (0, 4, 3)))
    Z.append(speed("Run", (0, 1, -9), 6, 0.5))  # a quick run to the first hop: the hunt comes sooner
    P.append(point("Stone", (0, 1.6, 7.6)))
    P.append(arc("Hop2", (0, 1.6, 7.6), (0, 0.8, 14.5), (0, 4.8, 11)))
    P.append(point("RaftEnd", (0, 0.8, 16.5)))
    Z.append(takeoff("Hop1Off", (0, 1, -1.2), changeSpeed=True, playerMoveSpeed=4, speedLerpTime=0.5))
    Z.append(landing("Hop1Land", (0, 1.6, 7), changeCamera=True, moveCamToPlayer=True, addOffset=True, offsetValue=(1.5, 1, -1)))
    Z.append(takeoff("Hop2Off", (0, 1.6, 7.9), size=(6, 8, 0.6)))
    Z.append(landing("Hop2Land", (0, 0.8, 15)))
    jump_in(S, P, Z, 16.5, (0, -3.5, 27), (0, 4, 20), y0=0.8, speed_after=3.5, takeoff_gap=0.8, tag="Dive")
    P.pop(-3)  # the raft end is the quay end of the dive
    P += [point("Swim1", (0, -3.5, 40)), point("Swim2", (0, -3, 56)), point("Rest", (0, -3, 75))]
    Z.append(hunt("Hunt", (0, -3.5, 34), 0.35, (0, 0, 45), (0, -6, 45), 2))
    Z.append(hunt_end("HuntEnd", (0, -3.3, 41.5)))
    Z.append(end("EndZone", (0, -3, 60)))
    L["stepping_stones"] = ("Stepping Stones", S, P, Z, {})

    # ---- Barrel Roll: a joyful roll between two hunts.
    S, P, Z = start()
    S.quay(-12, 4, color=(0.6, 0.6, 0.64))
    S.bollard((1.6, 1.25, 2)); S.bollard((-1.6, 1.25, 2))
    S.floor(0, 95)
    S.garden(14, 92, 4, 29, rock=(0.6, 0.55, 0.5), coral=(0.95, 0.5, 0.3))
    P.append(point("Start", (0, 1, -10)))
    jump_in(S, P, Z, 4, (0, -3, 15), (0, 5, 8), speed_after=4)
    P += [point("Swim1", (0, -3, 30)), point("Swim2", (0, -3, 46)), point("Swim3", (0, -3, 62)), point("Rest", (0, -3, 82))]
    Z.append(hunt("Hunt1", (0, -3, 20), 0.35, (0, 0, 30), (0, -6, 30), 2.2))
    Z.append(hunt_end("Hunt1End", (0, -3, 29)))
    Z.append(spin("Roll", (0, -3, 33), (0, 0, 1), 240, changeSpeed=True, playerMoveSpeed=6, speedLerpTime=0.5))
    Z.append(steady("Level", (0, -3, 42.5), changeSpeed=True, playerMoveSpeed=4, speedLerpTime=0.8))
    Z.append(hunt("Hunt2", (0, -3, 47), 0.35, (0, -6, 57), (0, 0, 57), 2.4))
    Z.append(hunt_end("Hunt2End", (0, -3, 57)))
    Z.append(end("EndZone", (0, -3, 70)))
    L["barrel_roll"] = ("Barrel Roll", S, P, Z, {})

    # ---- The Wreck: over the deck of a sunken ship, down past its hull, up by the mast.
    S, P, Z = start()
    S.quay(-12, 3, color=(0.52, 0.5, 0.48))
    S.floor(0, 95)
    wreck(S, -4.2, 34)
    S.barrel((0.6, -6.5, 24), rot=(90, 30, 0)); S.barrel((-0.8, -6.5, 44), rot=(90, 80, 0)); S.barrel((1.2, -6.6, 46))
    S.garden(50, 92, 5, 37, rock=(0.4, 0.42, 0.45), weed=(0.3, 0.5, 0.3))
    P.append(point("Start", (0, 1, -10)))
    jump_in(S, P, Z, 3, (0, -2.5, 14), (0, 5, 7), speed_after=3.5,
            cam=V(-1.5, yaw=-14, dist=8, pitch=6, Lock_X=True, locked_X_Value=2))
    P += [point("OverDeck", (0, -2.5, 26)), point("DownAft", (0, -5.5, 44)), point("ByMast", (0, -5, 50)), point("Up", (0, -2.5, 60)), point("Rest", (0, -2.5, 80))]
    Z.append(hunt("DeckHunt", (0, -2.5, 19), 0.3, (0, 0, 28), (0, -5, 28), 1.8))
    Z.append(hunt_end("DeckHuntEnd", (0, -2.5, 26)))
    Z.append(hunt("HullHunt", (0, -4.2, 36), 0.35, (0, -7, 47), (0, -2, 47), 2.2))
    Z.append(hunt_end("HullHuntEnd", (0, -5.3, 43.5)))
    Z.append(camera("OpenWater", (0, -3.4, 56), V(-0.8)))
    Z.append(end("EndZone", (0, -2.5, 66)))
    L["the_wreck"] = ("The Wreck", S, P, Z, {})

    # ---- Surf Hopper: dive, surface, leap out of the water like a dolphin, and dive again.
    S, P, Z = start()
    S.quay(-12, 0.5)
    S.floor(0, 100)
    S.garden(10, 96, 5, 41, coral=(1.0, 0.5, 0.6))
    for z in (30, 58): S.buoy((-2.5, 0.1, z))
    P.append(point("Start", (0, 1, -10)))
    jump_in(S, P, Z, 2, (0, -3, 12), (0, 4, 6), speed_after=4)
    P += [point("Swim1", (0, -3, 20)), point("Up1", (0, -0.4, 28))]
    P.append(arc("Leap1", (0, -0.4, 28), (0, -2.5, 40), (0, 5, 33)))
    P += [point("Swim2", (0, -3, 46)), point("Up2", (0, -0.4, 54))]
    P.append(arc("Leap2", (0, -0.4, 54), (0, -3, 67), (0, 6, 60)))
    P += [point("Swim3", (0, -3, 74)), point("Rest", (0, -3, 92))]
    Z.append(hunt("Hunt1", (0, -3, 15), 0.4, (0, 0, 24), (0, -5, 24), 2.5))
    Z.append(hunt_end("Hunt1End", (0, -3, 20.5)))
    Z.append(surfacing("Surface1", (0, -1.0, 26), offset=(0, 0.5, -1)))
    Z.append(takeoff("Leap1Off", (0, -0.4, 28.8)))
    c = crossing((0, -0.4, 28), (0, 5, 33), (0, -2.5, 40), 0.0)
    Z.append(splash("Splash1", (0, 0, round(c[2], 2)), V(-0.8)))
    Z.append(landing("Leap1Land", (0, -2.5, 41)))
    Z.append(surfacing("Surface2", (0, -1.0, 52), offset=(0, 0, 0)))
    # Out of the water the hunt has a camera of its own, behind and above the leap (no bubbles up
    # there); taking it also takes the last underwater target out of the camera's group.
    Z.append(hunt("AirHunt", (0, -0.4, 54.8), 0.3, (0, 6, 60), (0, 2, 62), 1.6, jumpIndex=1, view=V(3.0, dist=8, pitch=-6)))
    c = crossing((0, -0.4, 54), (0, 6, 60), (0, -3, 67), 0.0)
    Z.append(hunt_end("AirHuntEnd", (0, 2.0, 61), size=(6, 4, 1.2)))
    Z.append(splash("Splash2", (0, 0, round(c[2], 2) if c[2] > 64 else 65.5), V(-1.0)))
    Z.append(landing("Leap2Land", (0, -3, 68)))
    Z.append(end("EndZone", (0, -3, 80)))
    L["surf_hopper"] = ("Surf Hopper", S, P, Z, {})

    # ---- Shark Alley: a fast swim down a rock canyon, short slow stretches, quick sweeps.
    S, P, Z = start()
    S.quay(-12, 4, color=(0.45, 0.45, 0.5))
    S.floor(0, 100)
    for i, z in enumerate(range(12, 96, 4)):
        S.pillar((-5.5 - (i % 2) * 1.5, -6.9, z), h=4 + (i * 7) % 5, color=(0.42, 0.4, 0.44), radius=1.1 + (i % 3) * 0.3)
    S.garden(14, 94, 6, 53, rock=(0.4, 0.4, 0.45), weed=(0.25, 0.45, 0.3))
    P.append(point("Start", (0, 1, -10)))
    Z.append(speed("Sprint", (0, 1, -6), 6, 1.5))
    jump_in(S, P, Z, 4, (0, -3.5, 18), (0, 6, 10), speed_after=6, land_t=0.5,
            cam=V(-1.6, yaw=-20, dist=8, pitch=6))
    P += [point("Swim1", (0, -3.5, 34)), point("Swim2", (0, -4, 52)), point("Swim3", (0, -3, 70)), point("Rest", (0, -3, 95))]
    Z.append(hunt("Strike1", (0, -3.5, 24), 0.5, (0, 0.5, 36), (0, -7, 36), 5, lerp=0.2))
    Z.append(hunt_end("Strike1End", (0, -3.6, 33), lerp=0.2, changeSpeed=True, playerMoveSpeed=7, speedLerpTime=0.8))
    Z.append(hunt("Strike2", (0, -3.9, 48), 0.5, (0, 0.5, 60), (0, -7, 60), 5, lerp=0.2))
    Z.append(hunt_end("Strike2End", (0, -3.5, 56.5), lerp=0.2))
    Z.append(end("EndZone", (0, -3, 80)))
    L["shark_alley"] = ("Shark Alley", S, P, Z, {})

    # ---- Loop Lagoon: a full loop under water, framed by a camera that holds still.
    S, P, Z = start()
    S.quay(-12, 3, color=(0.6, 0.56, 0.5))
    S.floor(0, 100)
    S.arch((-6.5, -3, 34), radius=3.2)
    S.garden(10, 96, 5, 59, coral=(0.7, 0.4, 0.9))
    P.append(point("Start", (0, 1, -10)))
    Z.append(speed("Run", (0, 1, -9), 6, 0.5))  # a quick run to the jump: the first hunt comes sooner
    jump_in(S, P, Z, 3, (0, -3, 13), (0, 5, 6), speed_after=4)
    P += [point("Swim1", (0, -3, 20)), point("Dip", (0, -5.5, 28))]
    loop(P, Z, "Loop", 34, -3, 2.5, 4, pre=(0, -5.3, 27))
    P += [point("Swim2", (1.5, -5, 48)), point("Swim3", (1.5, -3, 62)), point("Rest", (1.5, -3, 80))]
    Z.append(hunt("Hunt", (0, -4.9, 46), 0.35, (1.5, -1, 56), (1.5, -6.5, 56), 2.2))
    Z.append(hunt_end("HuntEnd", (0, -3.4, 55.5)))
    Z.append(end("EndZone", (0, -3, 68)))
    L["loop_lagoon"] = ("Loop Lagoon", S, P, Z, {})

    # ---- Gull Point: close under the surface by a rocky point, aiming up out of the water.
    S, P, Z = start()
    S.quay(-12, 0.5, color=(0.58, 0.55, 0.5))
    S.rock((-10.5, -1, 30), (0.55, 0.52, 0.48), s=(4, 3.5, 5), radius=1.2, side=None)  # the point, out of the sea
    S.add("PalmTrunk", (-10.5, 4.5, 30), "cylinder", (0.5, 0.38, 0.25), rot=(0, 0, 8), radius=0.2, height=4, segments=6)
    S.add("PalmLeaves", (-10.8, 6.6, 30), "cone", (0.25, 0.6, 0.25), rot=(180, 0, 0), radius=1.6, height=0.8, segments=7)
    S.rock((-10, -0.5, 56), (0.55, 0.52, 0.48), s=(3, 3, 3.5), radius=1.2, side=None)
    S.buoy((-1.5, 0.1, 44), (1, 0.85, 0.2))
    S.floor(0, 95, y=-5.4)
    S.garden(8, 92, 6, 61, floor_y=-5.4)
    P.append(point("Start", (0, 1, -10)))
    jump_in(S, P, Z, 2, (0, -1.5, 10), (0, 3.5, 5), speed_after=3.5,
            cam=V(-1.0, dist=7, pitch=-6))
    Z.append(zone("SurfaceShows", (0, -1.5, 13), changeOcean=True, showOcean=True, oceanLerpTime=1.0))
    P += [point("Skim1", (0, -1.2, 22)), point("Skim2", (0, -1.4, 40)), point("Skim3", (0, -1.2, 58)), point("Rest", (0, -1.2, 80))]
    Z.append(hunt("SkyHunt1", (0, -1.2, 20), 0.35, (0, 5, 31), (0, 0.8, 31), 1.8))
    Z.append(hunt_end("SkyHunt1End", (0, -1.3, 28)))
    Z.append(hunt("SkyHunt2", (0, -1.4, 42), 0.35, (0, 5.5, 53), (0, 0.8, 53), 2.0))
    Z.append(hunt_end("SkyHunt2End", (0, -1.3, 50)))
    Z.append(end("EndZone", (0, -1.2, 66)))
    L["gull_point"] = ("Gull Point", S, P, Z, {})

    # ---- Deep Water: down to the dark sea bed, a slow hunt there, then up and out to the surface.
    S, P, Z = start()
    S.quay(-12, 3, color=(0.5, 0.5, 0.55))
    S.floor(-5, 26)
    S.floor(26, 74, (0.36, 0.4, 0.44), y=-6.88)
    S.floor(74, 110)
    for z in (32, 40, 52, 63): S.rock((-3, -6.4, z), (0.3, 0.33, 0.38), s=(2.4, 1.6, 2))
    for z in (36, 47, 58, 68): S.coral((-1.8, -6.9, z), (0.45, 0.85, 0.85), h=1.8, radius=0.35)
    for z in (30, 44, 56, 70): S.kelp((-4.5, -6.9, z), h=5, color=(0.2, 0.35, 0.25))
    S.garden(6, 22, 5, 67); S.garden(78, 106, 5, 71)
    P.append(point("Start", (0, 1, -10)))
    Z.append(speed("Run", (0, 1, -9), 6, 0.5))  # a quick run to the jump: the first hunt comes sooner
    jump_in(S, P, Z, 3, (0, -3, 13), (0, 5, 6), speed_after=4)
    P += [point("Edge", (0, -3.5, 24)), point("Down", (0, -6, 34)), point("Bottom", (0, -6.2, 50)), point("Climb", (0, -5.5, 62)), point("Out", (0, -3, 76)), point("Up", (0, -0.5, 88)), point("Rest", (0, -0.5, 105))]
    Z.append(camera("IntoTheDeep", (0, -3.7, 26), V(-4.4, dist=8, pitch=10), changeSpeed=True, playerMoveSpeed=3, speedLerpTime=1.5))
    Z.append(hunt("DarkHunt", (0, -6.1, 38), 0.25, (0, -3.4, 47), (0, -6.8, 47), 1.0, lerp=0.8))
    Z.append(hunt_end("DarkHuntEnd", (0, -6.2, 45.5), lerp=0.5, changeSpeed=True, playerMoveSpeed=5, speedLerpTime=1.5))
    Z.append(camera("Ascent", (0, -5.1, 64), V(-5.0, dist=7.5, pitch=-8)))
    Z.append(surfacing("Daylight", (0, -1.5, 84), offset=(0, 0.5, -1)))
    Z.append(end("EndZone", (0, -0.5, 95)))
    L["deep_water"] = ("Deep Water", S, P, Z, {})

    # ---- Slalom: a zig-zag between posts, turning each way, seen from above and the side.
    S, P, Z = start()
    S.quay(-12, 3, color=(0.55, 0.55, 0.6))
    S.floor(0, 100)
    P.append(point("Start", (0, 1, -10)))
    Z.append(speed("Run", (0, 1, -9), 6, 0.5))  # a quick run to the jump: the first hunt comes sooner
    jump_in(S, P, Z, 3, (0, -3, 13), (0, 5, 6), speed_after=4.5,
            cam=V(-0.6, dist=8, pitch=14))
    legs = [(-2.5, 22), (2.5, 30), (-2.5, 38), (2.5, 46), (0, 52)]
    heading = 0
    for i, (x, z) in enumerate(legs):
        P.append(point("Gate%d" % (i + 1), (x, -3, z)))
        # A marker on the far side of each gate, its float at the diver's height.
        if x:
            S.post((-x * 0.6, -6.9, z), h=3.2, color=(0.9, 0.9, 0.85))
            S.buoy((-x * 0.6, -3.4, z), (0.95, 0.4, 0.2) if i % 2 else (0.98, 0.85, 0.2))
    prev = (0, 13)
    for i, (x, z) in enumerate(legs):
        dx, dz = x - (legs[i - 1][0] if i else 0), z - (legs[i - 1][1] if i else 16)
        h = round(math.degrees(math.atan2(dx, dz)))
        zz = (legs[i - 1][1] if i else 16) + 1.2
        Z.append(turn("Turn%d" % (i + 1), (0, -3, zz), (0, heading, 0), (0, h, 0), t=0.5, ref=(0, heading, 0)))
        heading = h
    P.insert(len(P) - len(legs), point("Line", (0, -3, 16)))
    # Halfway down the gates the view is taken again, so the camera keeps up with the diver.
    Z.append(camera("GatesView", (0, -3, 35), V(-0.6, dist=8, pitch=14)))
    Z.sort(key=lambda z: z["transform"]["position"][2])
    P += [point("Swim1", (0, -3, 66)), point("Swim2", (0, -3, 78)), point("Rest", (0, -3, 95))]
    Z.append(hunt("Hunt", (0, -3, 56), 0.35, (0, -0.5, 66), (0, -6, 66), 2.2))
    Z.append(hunt_end("HuntEnd", (0, -3, 66)))
    Z.append(end("EndZone", (0, -3, 80)))
    S.garden(56, 96, 6, 73, coral=(0.98, 0.5, 0.45))
    L["slalom"] = ("Slalom", S, P, Z, {})

    # ---- Whirlpool: two loops back to back around a quick hunt, then a roll to the end.
    S, P, Z = start()
    S.quay(-12, 3, color=(0.5, 0.55, 0.6))
    S.floor(0, 120)
    S.arch((-6.5, -3, 28), radius=3.3, color=(0.45, 0.5, 0.55)); S.arch((-6.5, -3, 52), radius=3.3, color=(0.45, 0.5, 0.55))
    S.garden(8, 116, 5, 79, coral=(0.4, 0.8, 0.9))
    P.append(point("Start", (0, 1, -10)))
    Z.append(speed("Run", (0, 1, -9), 6, 0.5))  # a quick run to the jump: the first hunt comes sooner
    jump_in(S, P, Z, 3, (0, -3, 13), (0, 5, 6), speed_after=5)
    P += [point("Dip", (0, -5.5, 22))]
    loop(P, Z, "LoopA", 28, -3, 2.5, 5, pre=(0, -5.4, 21), x_shift=1.0)
    P += [point("Between", (1.0, -5.5, 46))]
    Z.append(hunt("QuickHunt", (0, -5.5, 34), 0.45, (1, -1.5, 42), (1, -7, 42), 4.5, lerp=0.2))
    Z.append(hunt_end("QuickHuntEnd", (0, -5.5, 41), lerp=0.2))
    loop(P, Z, "LoopB", 52, -3, 2.5, 5, pre=(1.0, -5.4, 45), x0=1.0, x_shift=1.0)
    P += [point("Swim", (2.0, -3.5, 66)), point("Swim2", (2.0, -3.5, 80)), point("Rest", (2.0, -3.5, 100))]
    Z.append(spin("Roll", (0, -3.9, 64), (0, 0, 1), 300))
    Z.append(steady("Level", (0, -3.5, 72.5)))
    Z.append(hunt("LastHunt", (0, -3.5, 75), 0.4, (2, -7, 84), (2, 0, 84), 4))
    Z.append(hunt_end("LastHuntEnd", (0, -3.5, 83)))
    Z.append(end("EndZone", (0, -3.5, 92)))
    L["whirlpool"] = ("Whirlpool", S, P, Z, {})

    # ---- Reef Gauntlet: three hunts back to back on a bright reef, a leap, fast sweeps.
    S, P, Z = start()
    S.quay(-12, 3, color=(0.62, 0.6, 0.55))
    S.floor(0, 110)
    S.garden(8, 106, 3, 83, coral=(1.0, 0.45, 0.4))
    for z in (18, 33, 49, 70, 88): S.fan((-2.8, -5.6, z), (0.9, 0.3, 0.7)); S.coral((-1.6, -6.9, z + 2), (1.0, 0.8, 0.3), h=1.8)
    P.append(point("Start", (0, 1, -10)))
    Z.append(speed("Quick", (0, 1, -6), 5, 1))
    jump_in(S, P, Z, 3, (0, -3, 14), (0, 5, 7), speed_after=5)
    P += [point("Reef1", (0, -3.5, 26)), point("Reef2", (0, -2.5, 38)), point("Reef3", (0, -3.5, 48)), point("Up", (0, -0.4, 58))]
    P.append(arc("Leap", (0, -0.4, 58), (0, -3, 70), (0, 5.5, 63)))
    P += [point("Reef4", (0, -3, 82)), point("Rest", (0, -3, 104))]
    Z.append(hunt("Hunt1", (0, -3, 19), 0.45, (0, 0, 28), (0, -6.5, 28), 4.5, lerp=0.2))
    Z.append(hunt_end("Hunt1End", (0, -3.4, 26), lerp=0.2))
    Z.append(hunt("Hunt2", (0, -3.2, 29), 0.45, (0, -6.5, 38), (0, 0, 38), 4.5, lerp=0.2))
    Z.append(hunt_end("Hunt2End", (0, -2.6, 37), lerp=0.2))
    Z.append(hunt("Hunt3", (0, -2.8, 40), 0.45, (0, 0, 48), (0, -6.5, 48), 4.5, lerp=0.2))
    Z.append(hunt_end("Hunt3End", (0, -3.5, 48), lerp=0.2))
    Z.append(surfacing("Surface", (0, -1.5, 55), offset=(0, 0.5, -1)))
    Z.append(takeoff("LeapOff", (0, -0.4, 58.6)))
    c = crossing((0, -0.4, 58), (0, 5.5, 63), (0, -3, 70), 0.0)
    Z.append(splash("Splash2", (0, 0, round(c[2], 2)), V(-1.2)))
    Z.append(landing("LeapLand", (0, -3, 71)))
    Z.append(end("EndZone", (0, -3, 86)))
    L["reef_gauntlet"] = ("Reef Gauntlet", S, P, Z, {})

    # ---- Storm Run: everything at once under a grey sky: the pier, a loop, a leap with a shot
    # in the air, and a deep fast hunt.
    S, P, Z = start()
    S.quay(-12, 12, width=3.2, color=(0.4, 0.38, 0.36), planks=(0.45, 0.35, 0.25))
    for z in range(-10, 13, 4): S.post((1.7, -6.9, z), h=8.4, color=(0.3, 0.25, 0.2)); S.post((-1.7, -6.9, z), h=8.4, color=(0.3, 0.25, 0.2))
    S.floor(0, 130)
    S.garden(20, 126, 4, 89, rock=(0.35, 0.36, 0.4), weed=(0.2, 0.4, 0.3))
    S.arch((-6.5, -3, 36), radius=3.3, color=(0.35, 0.36, 0.4))
    P.append(point("Start", (0, 1, -10)))
    Z.append(turn("Glance", (0, 1, -5), (0, 0, 0), (0, -30, 0), t=0.6))
    Z.append(turn("Ahead", (0, 1, 0), (0, -30, 0), (0, 0, 0), t=0.5, ref=(0, -30, 0), changeSpeed=True, playerMoveSpeed=7, speedLerpTime=1.2))
    jump_in(S, P, Z, 12, (0, -3, 26), (0, 7, 18), speed_after=5,
            cam=V(-1.4, yaw=-20, dist=8, pitch=6))
    P += [point("Dip", (0, -5.5, 30))]
    loop(P, Z, "Loop", 36, -3, 2.5, 5, pre=(0, -5.4, 29.5))
    P += [point("Swim1", (1.5, -4, 50)), point("Up", (1.5, -0.4, 58))]
    P.append(arc("Leap", (1.5, -0.4, 58), (1.5, -3, 72), (1.5, 6.5, 64)))
    P += [point("Deep", (1.5, -6, 84)), point("Swim2", (1.5, -6, 96)), point("Rest", (1.5, -4, 120))]
    Z.append(surfacing("Surface", (0, -1.5, 55), offset=(0, 0.5, -1)))
    Z.append(hunt("AirHunt", (0, -0.4, 58.8), 0.3, (1.5, 7, 64), (1.5, 2.5, 66), 1.8, jumpIndex=1, view=V(3.0, dist=8, pitch=-6)))
    c = crossing((1.5, -0.4, 58), (1.5, 6.5, 64), (1.5, -3, 72), 0.0)
    Z.append(hunt_end("AirHuntEnd", (0, 2.2, 66.5), size=(6, 4, 1.2)))
    # The camera's height lock is instant: just under the surface for the splash, deeper at the hunt.
    Z.append(splash("Splash2", (0, 0, round(c[2], 2)), V(-1.0, pitch=4)))
    Z.append(landing("LeapLand", (0, -3, 73.5), changeSpeed=True, playerMoveSpeed=6, speedLerpTime=1))
    Z.append(hunt("DeepHunt", (0, -5.5, 80), 0.4, (1.5, -2, 91), (1.5, -8.5, 91), 5, lerp=0.2, view=V(-3.0, pitch=10)))
    Z.append(hunt_end("DeepHuntEnd", (0, -6, 91), lerp=0.2))
    Z.append(end("EndZone", (0, -4.6, 104)))
    L["storm_run"] = ("Storm Run", S, P, Z, {"extra": [rain()]})

    return L

def sea_life(slug, name):
    W = SeaLife(name)
    if slug == "first_catch":
        # In a row across the sweep: each comes in line in turn.
        for x in (0.4, -0.4, -1.2): W.fish("clownfish", "SlowDown", (x, 0, 0), 0.5, radius=0.4, place=True)
    elif slug == "shallows":
        W.school("clownfish", "Hunt1", (0, -1.8, 21), 3, 1.2, spread=0.8, seed=3)
        W.school("clownfish", "Hunt2", (0, -2.2, 43), 3, 1.2, spread=0.8, seed=5)
        W.gem("Hunt2", (0, -3.3, 44))
    elif slug == "kelp_forest":
        W.school("bluefin", "Gap1", (0, -3.6, 37), 3, 2.0, seed=7)
        W.school("clownfish", "Gap2", (0, -3.4, 60), 4, 1.5, seed=9, share=0.6)
        W.gem("Gap2", (-0.3, -5.2, 61))
    elif slug == "long_pier":
        W.school("bluefin", "Sweep", (0, -3.6, 46), 4, 2.6, spread=1.3, seed=11)
        # Perched on the pier's last posts until the runner sends them up: nothing hangs in the sky
        # before its zone releases it.
        W.gull("LookLeft", (-1.7, 1.75, 2), 4.0)
        W.gull("LookLeft", (1.7, 1.75, -2), 4.4)
    elif slug == "cliff_dive":
        W.school("puffer", "FloorHunt", (0, -5.6, 32), 3, 0.8, spread=0.7, seed=13)
        W.gem("FloorHunt", (0.3, -6.5, 33))
    elif slug == "stepping_stones":
        W.school("clownfish", "Hunt", (0, -3.3, 40), 4, 1.4, seed=17)
        W.gull("Hop1Land", (-0.6, 4.2, 24), 4.0, carry="gem", waits=ON_WATER)
    elif slug == "barrel_roll":
        W.school("clownfish", "Hunt1", (0, -3, 26), 3, 1.4, seed=19)
        W.school("bluefin", "Hunt2", (0, -3, 53), 3, 2.2, seed=23)
        W.gem("Hunt2", (0, -1.4, 54))
    elif slug == "the_wreck":
        W.school("clownfish", "DeckHunt", (0, -2.8, 25), 3, 1.3, spread=0.8, seed=29)
        W.gem("DeckHunt", (-0.6, -3.9, 27))
        W.school("puffer", "HullHunt", (0, -5.0, 42), 2, 0.9, seed=31)
        W.gem("HullHunt", (0.4, -6.3, 43))
        W.shark("HullHunt", (-1.5, -4.5, 54), 2.2)
    elif slug == "surf_hopper":
        W.school("clownfish", "Hunt1", (0, -2.8, 21), 3, 1.4, seed=37)
        W.gull("Surface2", (0.3, 6.5, 67), 3.2, carry="gem", waits=ON_WATER)
        W.gull("Surface2", (-1.0, 5.6, 69), 3.8, waits=ON_WATER)
    elif slug == "shark_alley":
        W.school("bluefin", "Strike1", (0, -3.5, 31), 4, 2.6, spread=1.3, seed=41)
        W.shark("Strike1", (0.5, -3.2, 41), 3.4)
        W.school("bluefin", "Strike2", (0, -3.9, 55), 4, 2.6, spread=1.3, seed=43, ahead=10)
        W.gem("Strike2", (0, -6.0, 56))
        W.shark("Strike2", (-1.0, -4.5, 66), 3.6)
    elif slug == "loop_lagoon":
        W.school("clownfish", "Hunt", (1.5, -4.0, 52), 4, 1.4, seed=47)
        W.gem("Hunt", (1.5, -6.0, 53))
    elif slug == "gull_point":
        W.school("clownfish", "SkyHunt1", (0, -1.6, 26), 2, 1.2, spread=0.5, seed=53)
        W.gull("SkyHunt1", (0, 3.6, 34), 2.4, carry="gem", waits=ON_WATER)
        W.school("clownfish", "SkyHunt2", (0, -1.6, 49), 2, 1.2, spread=0.5, seed=57)
        W.gull("SkyHunt2", (0.4, 4.2, 56), 2.6, carry="clownfish", waits=ON_WATER)
        W.gull("SkyHunt2", (-0.3, 3.4, 58), 2.8, carry="gem", waits=ON_WATER)
    elif slug == "deep_water":
        W.school("puffer", "DarkHunt", (0, -5.8, 44), 3, 0.7, spread=0.6, seed=59)
        W.gem("DarkHunt", (-0.4, -6.5, 44)); W.gem("DarkHunt", (0.4, -6.4, 47))
    elif slug == "slalom":
        W.school("clownfish", "Hunt", (0, -3, 62), 4, 1.5, seed=61)
        W.gem("Hunt", (0, -4.8, 63))
    elif slug == "whirlpool":
        W.school("bluefin", "QuickHunt", (1, -5.0, 39), 3, 2.6, spread=0.9, seed=67)
        W.school("bluefin", "LastHunt", (2, -3.5, 81), 3, 2.8, seed=71)
        W.gem("LastHunt", (2, -1.6, 83))
        W.shark("LastHunt", (1.0, -3.0, 92), 3.2)
    elif slug == "reef_gauntlet":
        W.school("clownfish", "Hunt1", (0, -3, 25), 3, 1.6, seed=73)
        W.school("bluefin", "Hunt2", (0, -3, 35), 3, 2.6, seed=79)
        W.shark("Hunt2", (0.8, -2.6, 45), 3.2)
        W.school("puffer", "Hunt3", (0, -3.2, 46), 2, 1.0, seed=83)
        W.gem("Hunt3", (0, -5.4, 47))
    elif slug == "storm_run":
        W.gull("Surface", (1.5, 7.5, 71), 3.0, carry="gem", waits=ON_WATER)
        W.school("bluefin", "DeepHunt", (1.5, -5.5, 86), 4, 2.8, spread=1.3, seed=89)
        W.shark("DeepHunt", (0.5, -5.0, 96), 3.6)
        W.gem("DeepHunt", (1.5, -6.4, 87))
    return W

LEVELS = levels()
import os
# What each level asks for: well under what its hunts offer, more as the levels get harder.
GOALS = {
    "first_catch": (1, 0), "shallows": (2, 0), "kelp_forest": (3, 0), "long_pier": (1, 0), "cliff_dive": (2, 1),
    "stepping_stones": (2, 0), "barrel_roll": (2, 0), "the_wreck": (2, 1), "surf_hopper": (2, 0), "shark_alley": (1, 0),
    "loop_lagoon": (2, 0), "gull_point": (0, 1), "deep_water": (0, 1), "slalom": (1, 0), "whirlpool": (1, 0),
    "reef_gauntlet": (3, 1), "storm_run": (1, 1),
}
WITH_SEA = os.environ.get("SEA") == "1"
for slug, (name, S, P, Z, kw, hunts) in LEVELS.items():
    if slug.startswith("level"): continue
    HUNTS.clear(); HUNTS.update(hunts)
    if WITH_SEA:
        fish, gems = GOALS.get(slug, (0, 0)) if os.environ.get("GOALS") == "1" else (0, 0)
        kw = dict(kw, sea=sea_life(slug, name), fish=fish, gems=gems)
    level("%s/%s.json" % (OUT, slug), name, S, P, Z, palette=PALETTES[slug], **kw)
    print(slug)
