# The pieces of a level file (scenery, path, zones, sea life) and the camera bookkeeping across a
# level's zones, for make_levels.py.
import json, math

def r(v, n=3):
    if isinstance(v, (list, tuple)): return [r(x, n) for x in v]
    if isinstance(v, float):
        v = round(v, n)
        return int(v) if v == int(v) else v
    return v

def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None):
    o = {"name": name}
    if tag: o["tag"] = tag
    t = {}
    if pos is not None: t["position"] = r(list(pos))
    if rot is not None: t["rotation"] = r(list(rot))
    if scale is not None: t["scale"] = r(list(scale))
    if t: o["transform"] = t
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def mesh(shape, color, **p):
    m = {"shape": shape}
    for k, v in p.items(): m[k] = r(v)
    return [{"type": "MeshFilter", "mesh": m}, {"type": "MeshRenderer", "color": r(list(color))}]

# The side of the sea surface each kind of prop belongs on, for its WaterSide mark (keltrona check
# holds a marked prop's meshes to it): growth, the sea bed and the wreck under water, what stands
# on a quay or a shore above it. Kinds not named here (quays, arches, crags, floats on the surface)
# may stand across it; a post, a pillar or a ledge goes by where it reaches.
UNDER = {'Kelp', 'Blade', 'Weed', 'Coral', 'Fan', 'Shell', 'Rock', 'SeaFloor', 'Hull', 'Keel', 'Deck', 'Cabin', 'Mast', 'Yard', 'Rib'}
ABOVE = {'PalmTrunk', 'PalmLeaves', 'Crate', 'Bollard', 'Raft', 'CliffTop', 'QuayPlanks'}
AUTO = object()

class Scenery:
    def __init__(self): self.items = []; self.n = {}; self.beds = []
    def add(self, base, pos, shape, color, rot=None, scale=None, side=AUTO, **p):
        # side: True under water, False above it, None either (a rock breaking the surface); by
        # default the kind's (UNDER, ABOVE), and a barrel or a float by where it lies.
        k = self.n.get(base, 0); self.n[base] = k + 1
        name = base if k == 0 and base[-1].isdigit() is False and base not in ('Rock','Weed','Coral','Kelp','Buoy','Pillar','Fan','Stone','Post','Plank','Arch','Shell','Barrel','Blade') else base + str(k)
        comps = mesh(shape, color, **p)
        if side is AUTO:
            side = True if base in UNDER else False if base in ABOVE else None
            if base == 'Barrel': side = pos[1] < 0
            if base == 'Buoy' and pos[1] < -1: side = True
            if base in ('Post', 'Pillar') and pos[1] + p['height'] / 2 < 0: side = True
            if base == 'Ledge': side = False if pos[1] > 0.25 else True if pos[1] < -0.25 else None
        if side is not None:
            comps.append({"type": "WaterSide"} if side else {"type": "WaterSide", "underwater": False})
        self.items.append(obj(name, pos, rot, scale, comps))
    # pieces
    def quay(self, z0, z1, top=1.0, x=0.0, width=4.0, color=(0.55,0.55,0.58), planks=(0.55,0.38,0.22), name="Quay"):
        h = top + 6.0
        self.add(name, (x, top - h/2, (z0+z1)/2), "box", color, size=[width, h, z1-z0])
        self.quay_end = z1
        self.add(name + "Planks", (x, top + 0.02, (z0+z1)/2), "box", planks, size=[width-0.4, 0.1, z1-z0-0.2])
    def floor(self, z0, z1, color=None, y=-6.9, width=60):
        # The sea bed stops the aim line and the harpoon (an obstacle). Without a colour of its own
        # it is sand, which the level's look colours.
        FLOOR[0] = y
        self.add("SeaFloor", (0, y, (z0+z1)/2), "plane", color or (1, 1, 1), size=[width, 0, z1-z0], segments=10)
        if color is None: self.beds.append(self.items[-1])
        self.obstacle(self.items[-1], center=[0, -1, 0], size=[width, 2, z1-z0])
    def obstacle(self, item, center, size):
        item["tag"] = "NonShootAble"; item["layer"] = 8
        item["components"].insert(0, {"type": "BoxCollider", "center": center, "size": r(list(size))})
        # Keep the key order of the other objects: name, tag, layer, transform.
        for k in ("transform", "components", "children"):
            if k in item: item[k] = item.pop(k)
    def rock(self, pos, color=(0.55,0.55,0.58), s=(2,1.3,1.7), yaw=0, radius=0.8, side=AUTO):
        self.add("Rock", pos, "sphere", color, rot=(0,yaw,10), scale=s, radius=radius, segments=6, rings=4, side=side)
    def weed(self, pos, color=(0.22,0.62,0.3), h=2.8, lean=6):
        self.add("Weed", pos, "capsule", color, rot=(0,0,lean), radius=0.14, height=h, segments=5, rings=2)
    def kelp(self, pos, h=6.0, color=(0.3,0.5,0.18), lean=4, blades=False):
        self.add("Kelp", (pos[0], pos[1] + h/2, pos[2]), "capsule", color, rot=(lean,0,lean*0.5), radius=0.22, height=h, segments=5, rings=2)
        if blades:
            # Two broad blades off the stalk, one to each side, a little lighter than it.
            leaf = tuple(min(1.0, c * 1.25) for c in color)
            for k, (side, up) in enumerate(((-1, 0.55), (1, 0.8))):
                self.add("Blade", (pos[0] + side * 0.4, pos[1] + h * up, pos[2] + 0.1 * side), "sphere", leaf,
                         rot=(0, 15 * side, -32 * side), scale=(0.3, 1.5, 0.1), radius=0.6, segments=4, rings=2)
    def coral(self, pos, color=(0.95,0.45,0.45), h=1.4, radius=0.5):
        self.add("Coral", (pos[0], pos[1] + h/2, pos[2]), "cone", color, radius=radius, height=h, segments=6)
    def fan(self, pos, color=(0.85,0.35,0.6), radius=0.9):
        self.add("Fan", pos, "torus", color, rot=(0,0,90), radius=radius, tube=0.12, segments=10, rings=5)
    def arch(self, pos, radius=3.5, color=(0.5,0.46,0.42)):
        self.add("Arch", pos, "torus", color, rot=(0,0,90), radius=radius, tube=0.7, segments=14, rings=6)
    def buoy(self, pos, color=(0.95,0.3,0.2)):
        self.add("Buoy", pos, "sphere", color, radius=0.45, segments=8, rings=5)
    def post(self, pos, h=4.0, color=(0.45,0.32,0.2)):
        self.add("Post", (pos[0], pos[1] + h/2, pos[2]), "cylinder", color, radius=0.18, height=h, segments=7)
    def pillar(self, pos, h=6.0, color=(0.5,0.5,0.52), radius=0.8):
        self.add("Pillar", (pos[0], pos[1] + h/2, pos[2]), "cylinder", color, radius=radius, height=h, segments=8)
    def barrel(self, pos, color=(0.5,0.3,0.15), rot=(0,0,0)):
        self.add("Barrel", pos, "cylinder", color, rot=rot, radius=0.35, height=0.9, segments=8)
    def box(self, name, pos, size, color, rot=None):
        self.add(name, pos, "box", color, rot=rot, size=list(size))
    def crate(self, pos, yaw=20):
        self.add("Crate", pos, "box", (0.75,0.5,0.25), rot=(0,yaw,0), size=[0.7,0.7,0.7])
    def bollard(self, pos):
        self.add("Bollard", pos, "cylinder", (0.2,0.2,0.22), radius=0.18, height=0.5, segments=7)
    def garden(self, z0, z1, step, seed, rock=(0.55,0.55,0.58), weed=(0.22,0.62,0.3), floor_y=-6.9, coral=None):
        # A row of rocks and weed on the far side and low on the near side, out of the side camera's way.
        k = seed
        z = z0
        while z <= z1:
            k = (k * 1103515245 + 12345) & 0x7fffffff
            side = -1 if (k >> 8) % 3 else 1
            x = side * (3 + (k >> 12) % 4)
            if side > 0: x = 2.5 + ((k >> 14) % 2)
            if (k >> 4) % 2:
                self.rock((x, floor_y + 0.5, z), rock, yaw=(k >> 3) % 360)
            else:
                self.weed((x, floor_y + 1.3, z), weed, h=2.2 + ((k >> 6) % 3) * 0.6)
            if coral and (k >> 9) % 3 == 0:
                self.coral((x - 1.2 * side, floor_y, z + 1.5), coral)
            z += step

# Path pieces.
def point(name, pos): return obj(name, pos, comps=[{"type": "PointMaker"}])
def arc(name, start, end, top):
    return obj(name, comps=[{"type": "ArcMaker"}],
               children=[obj("Start", start), obj("End", end), obj("Top", top)])
def circle_points(prefix, centre, radius, n, start_angle=-90, turns=1.0, direction=1):
    # A vertical circle in the y-z plane, from the bottom, first forward and up.
    pts = []
    for i in range(1, int(n * turns) + 1):
        a = math.radians(start_angle + direction * 360.0 * i / n)
        pts.append(point("%s%d" % (prefix, i), (centre[0], centre[1] + radius * math.sin(a), centre[2] + radius * math.cos(a))))
    return pts

CAM_KEYS = ("isDefaultRotationAndLock", "underwaterCameraRotation", "Lock_X", "locked_X_Value",
            "Lock_Y", "locked_Y_Value", "Lock_Z", "locked_Z_Value")
FLOOR = [-6.9]   # the sea bed of the level being built
HUNTS = {}        # hunt zone name -> (start z, diver height, sea bed height): where its catches go
RIG_OFFSET = (10.0, -1.0, 0.0)  # the underwater camera's follow offset after the rig's reset
VIEW = [None]          # the underwater view in force along the path (None: the follow camera above water)
OFFSET = [RIG_OFFSET]  # the follow offset the switches so far have built up (each adds its offset)

def V(lock_y, yaw=-12.0, dist=7.4, pitch=6.0, **locks):
    """An underwater view: the camera dist units from the target group, looking along yaw (0 is the
    swim's direction, -90 across it from the right), its height locked."""
    fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    v = {"offset": (-fx * dist, -1.0, -fz * dist), "underwaterCameraRotation": (pitch, yaw, 0),
         "Lock_Y": True, "locked_Y_Value": lock_y}
    v.update(locks)
    return v

def VD(lock_y, dist=14.0):
    # The rig's default view (across the swim from the right, height from the offset) at a distance.
    return {"offset": (dist, None, 0.0), "isDefaultRotationAndLock": True, "lock": lock_y}

def cam_change(view):
    # The fields of a switch to this view: the offset that takes the follow offset from where the
    # earlier switches left it to the view's own.
    cur = OFFSET[0]
    want = list(view["offset"])
    f = {k: v for k, v in view.items() if k in CAM_KEYS}
    if view.get("isDefaultRotationAndLock"):
        want[1] = cur[1] + view["lock"] - 0.1  # the default locks the height at the offset's y + 0.1
    d = tuple(want[i] - cur[i] for i in range(3))
    OFFSET[0] = tuple(want)
    if any(abs(x) > 1e-6 for x in d) or view.get("isDefaultRotationAndLock"):
        f.update(addOffset=True, offsetValue=d)
    return f

def start():
    # A new level: the camera rig as its reset leaves it.
    HUNTS.clear()
    VIEW[0] = None
    OFFSET[0] = RIG_OFFSET
    return Scenery(), [], []

def set_view(view):
    VIEW[0] = view

def view_fields():
    # The view in force, switched to again so that this zone's target joins the camera's group.
    if VIEW[0] is None: return {}
    return dict(changeCamera=True, **cam_change(VIEW[0]))

AHEAD = "_targetAhead"
def ahead_target():
    # The zone's target sits at the next camera zone along the path, and an arm change without a
    # pose hands it to the diver, so the next camera change takes it out of the group again: the
    # camera leads the diver a little instead of being pulled back to where a zone was.
    return {"clearOtherModifiersEffects": True, "armRotation": True, "layerFinalWeight": 0, "layerWeightLerpTime": 0.2,
            "animationData": NOAIM, "hasTargetTransform": True, AHEAD: True}

NOAIM = "poses/no_aim.animdata.json"
AIM = "poses/aim_1.animdata.json"
NOAIM = "poses/no_aim.animdata.json"

def zone(name, pos, size=(6,8,1.2), target=(0,0,6), **f):
    mm = {"type": "MoveModifier"}
    for k, v in f.items():
        mm[k] = r(list(v)) if isinstance(v, tuple) else r(v)
    return obj(name, pos, comps=[mm, {"type": "BoxCollider", "isTrigger": True, "size": list(size)}],
               children=[obj("Target", target)])

# Common zone kinds.
def speed(name, pos, v, t=1.0, **f): return zone(name, pos, changeSpeed=True, playerMoveSpeed=v, speedLerpTime=t, **f)
def takeoff(name, pos, **f):
    return zone(name, pos, clearOtherModifiersEffects=True, jumpIndex=1, armRotation=True, layerFinalWeight=0,
                layerWeightLerpTime=0.2, animationData=NOAIM, **f)
def landing(name, pos, **f):
    return zone(name, pos, clearOtherModifiersEffects=True, jumpIndex=-1, armRotation=True, layerFinalWeight=0,
                layerWeightLerpTime=0.3, animationData=NOAIM, **f)
def splash(name, pos, view):
    f = dict(changeCamera=True, changeOcean=True, showOcean=False, oceanLerpTime=0.5)
    f.update(cam_change(view))
    set_view(view)
    f.update(ahead_target())
    return zone(name, pos, size=(6,3,1.2), **f)
def surfacing(name, pos, offset=(0,1,0), **f):
    VIEW[0] = None
    return zone(name, pos, changeCamera=True, moveCamToPlayer=True, addOffset=True, offsetValue=offset,
                changeOcean=True, showOcean=True, oceanLerpTime=0.8, **f)
# How far beyond the level's sweep the aim line meets the bed: a long line puts what it crosses on
# the way well out from the gun.
SWEEP_BEYOND = 6
def hunt(name, pos, scale, sweep_from, sweep_to, sweep_speed, lerp=0.3, size=(6,8,1.2), view=None, beyond=SWEEP_BEYOND, own_end=False, **f):
    # own_end: the hunt's end stays where the level put it (a hunt laid out by hand around its catches).
    # Slow time, allow the shot, raise the gun and sweep the aim target across the catch. With a view
    # of its own (a shot in the air), the hunt switches to it.
    if view is not None:
        cam = dict(changeCamera=True, **cam_change(view)); set_view(view)
    else:
        cam = view_fields()
    if pos[1] < -0.5 and sweep_from[1] < 0.5 + 1e-6 and abs(sweep_from[2] - sweep_to[2]) < 1e-6:
        # Under water the gun sweeps across the sea bed ahead, side to side: the aim line needs the
        # bed behind it to show, and the catches wait between the diver and the bed.
        fy = FLOOR[0] + 0.1
        zt = sweep_from[2] + beyond
        old = math.dist(sweep_from, sweep_to)
        left = sweep_from[1] > sweep_to[1]
        x0 = sweep_from[0]
        a, b = (x0 - 4, fy, zt), (x0 + 4, fy, zt + 4)
        sweep_from, sweep_to = (a, b) if left else (b, a)
        sweep_speed = round(sweep_speed * math.dist(a, b) / old, 2)
        HUNTS[name] = (pos[2], pos[1], FLOOR[0], zt if not own_end else None)
    return zone(name, pos, size=size, clearOtherModifiersEffects=True, isTimeScaleChanger=True, timeScale=scale, lerpTime=lerp,
                changeAttackPhase=True, canAttack=True, armRotation=True, layerFinalWeight=1, layerWeightLerpTime=0.25,
                animationData=AIM, hasTargetTransform=True, targetTransformMoveSpeed=sweep_speed,
                targetStartPos=sweep_from, targetEndPos=sweep_to, **cam, **f)
def hunt_end(name, pos, lerp=0.3, size=(6,8,1.2), **f):
    g = dict(isTimeScaleChanger=True, timeScale=1, lerpTime=lerp, changeAttackPhase=True, canAttack=False,
             clearOtherModifiersEffects=True, armRotation=True, layerFinalWeight=0, layerWeightLerpTime=0.3, animationData=NOAIM)
    g.update(f)
    return zone(name, pos, size=size, **g)
def end(name, pos, **f): return zone(name, pos, isEndModifier=True, **f)
def turn(name, pos, start, endr, t=0.6, fix=0.3, ref=(0,0,0), **f):
    return zone(name, pos, changeRotation=True, isLoopRotation=False, rotVector=ref, startRotVector=start,
                endRotVector=endr, rotLerpTime=t, rotFixLerpTime=fix, **f)
def spin(name, pos, axis, rate, **f):
    return zone(name, pos, changeRotation=True, isLoopRotation=True, rotVector=axis, rotSpeed=rate, **f)
def steady(name, pos, t=0.3, fix=0.5, size=(6,8,1.2), **f):
    # Clears a spin and glides the diver back to facing ahead.
    return zone(name, pos, size=size, clearOtherModifiersEffects=True, changeRotation=True, isLoopRotation=False,
                rotVector=(0,0,0), startRotVector=(0,0,0), endRotVector=(0,0,0), rotLerpTime=t, rotFixLerpTime=fix, **f)
def camera(name, pos, view, size=(6,8,1.2), **f):
    g = ahead_target(); g.update(changeCamera=True, **cam_change(view)); g.update(f)
    set_view(view)
    return zone(name, pos, size=size, **g)

def place_ahead_targets(zones):
    for i, z in enumerate(zones):
        mm = z["components"][0]
        if not mm.pop(AHEAD, False): continue
        nxt = next((n for n in zones[i + 1:] if n["components"][0].get("changeCamera") or n["components"][0].get("isEndModifier")), None)
        a = z["transform"]["position"]; b = nxt["transform"]["position"] if nxt else a
        # Halfway to the next camera zone: the camera leads the diver over the first half and trails
        # it over the second, by a sixth of the distance at most (the target weighs 0.2, the diver 1).
        mm["targetStartPos"] = r([(a[k] + b[k]) / 2 for k in range(3)])
        if b[2] - a[2] > 36: print("  long stretch without a camera zone: %s at z %s to z %s" % (z["name"], a[2], b[2]))

def close_level(zones):
    """What every level leaves as it found it, put in before its end zone: the sea surface shown (a
    fade's opacity carries over to the next level's menu) and the diver camera's follow offset (each
    switch back to it adds its offset for good). Zones act in list order, the path's."""
    shown, moved, last = True, [0.0, 0.0, 0.0], None
    for i, z in enumerate(zones):
        mm = z["components"][0]
        if mm.get("isEndModifier"): break
        last = z
        if mm.get("changeOcean"): shown = bool(mm.get("showOcean"))
        if mm.get("changeCamera") and mm.get("moveCamToPlayer") and mm.get("addOffset"):
            moved = [moved[k] + mm.get("offsetValue", [0, 0, 0])[k] for k in range(3)]
    else:
        return
    e = z["transform"]["position"]
    closers = []
    if not shown:
        # Far enough ahead of the end that the fade is over when the diver gets there.
        at = max(e[2] - 8, last["transform"]["position"][2] + 1.5) if last else e[2] - 8
        closers.append(zone("SurfaceBack", (e[0], e[1], at), changeOcean=True, showOcean=True, oceanLerpTime=0.8))
    if any(abs(v) > 1e-6 for v in moved):
        # Thin and against the end zone, so the level-end camera comes a few frames later and the
        # blend to it starts from where the level's own camera was.
        closers.append(zone("CameraBack", (e[0], e[1], e[2] - 0.8), size=(6, 8, 0.4), changeCamera=True, moveCamToPlayer=True,
                            addOffset=True, offsetValue=tuple(-v for v in moved)))
    zones[i:i] = closers

def level_look(name, scenery, palette):
    """The level's palette as its LevelLook: the render settings it brings when spawned, and the sand
    of its sea beds (the floors laid without a colour of their own)."""
    look = {"type": "LevelLook"}
    for k in ("sky", "skyLight", "sunColor", "fogStart", "fogEnd", "water", "surface", "waterFogStart", "waterFogEnd", "sand",
              "waveHeight", "waveLength", "waveSpeed", "waveShade", "waveCells"):
        if k not in palette: continue  # the waves: a calm sea unless the level says otherwise
        look[k] = r(list(palette[k])) if isinstance(palette[k], tuple) else r(palette[k])
    for bed in scenery.beds:
        next(c for c in bed["components"] if c["type"] == "MeshRenderer")["color"] = look["sand"]
    look["seaBed"] = ["/%s/Scenery/%s" % (name, bed["name"]) for bed in scenery.beds]
    return look

SHOT_LINE = 7.5  # the shortest stretch, along the path, from the diver to where the aim line meets the bed
CATCH_CLEARANCE = 3.0  # and from the diver to the nearest of the hunt's catches
def end_hunts_short(zones, nearest):
    """Each underwater hunt ends while the bed its aim line sweeps is still SHOT_LINE ahead and its
    nearest catch CATCH_CLEARANCE, or where the level put it when that is sooner: the catches wait
    partway along the line (at a share of its drop to the bed), so the nearer the diver comes to the
    bed's sweep or to them, the nearer the gun what comes in line would be."""
    for i, z in enumerate(zones):
        name = z["name"]
        if name not in HUNTS or HUNTS[name][3] is None: continue
        end = next(n for n in zones[i + 1:] if n["components"][0].get("isTimeScaleChanger") and n["components"][0].get("timeScale") == 1)
        p = end["transform"]["position"]
        last = min(p[2], HUNTS[name][3] - SHOT_LINE, nearest.get(name, p[2]) - CATCH_CLEARANCE)
        p[2] = r(max(last, z["transform"]["position"][2] + 2.0))

def level(path, name, scenery, pieces, zones, fish=0, gems=0, y_offset=None, extra=None, sea=None, palette=None):
    place_ahead_targets(zones)
    end_hunts_short(zones, sea.nearest if sea is not None else {})
    close_level(zones)
    if sea is not None and sea.items:
        extra = (extra or []) + [{"name": "SeaLife", "children": sea.items}]
    VIEW[0] = None
    OFFSET[0] = RIG_OFFSET
    lv = {"type": "Level", "targetFishCount": fish, "targetGemCount": gems}
    if y_offset is not None:
        lv["changeStartOffset"] = True
        lv["player_Y_Offset"] = y_offset
    children = [obj("Scenery", children=scenery.items),
                obj("Path", comps=[{"type": "PathMaster"}], children=pieces),
                obj("Zones", children=zones)]
    if extra: children += extra
    comps = [lv] + ([level_look(name, scenery, palette)] if palette else [])
    root = obj(name, comps=comps, children=children)
    write_level(path, root)

def bezier(s, t, e, x):
    l1 = [s[i] + (t[i]-s[i])*x for i in range(3)]
    l2 = [t[i] + (e[i]-t[i])*x for i in range(3)]
    return [l1[i] + (l2[i]-l1[i])*x for i in range(3)]

def crossing(s, t, e, y=0.0):
    # The first point of the arc below height y (where the splash zone goes).
    above = s[1] > y
    for i in range(1, 401):
        p = bezier(s, t, e, i / 400.0)
        if p[1] > y: above = True
        elif above: return p
    return e

class Dump:
    @staticmethod
    def dumps(o, ind=0):
        sp = "  " * ind
        if isinstance(o, dict):
            if not o: return "{}"
            items = [sp + "  " + json.dumps(k) + ": " + Dump.dumps(v, ind + 1) for k, v in o.items()]
            return "{\n" + ",\n".join(items) + "\n" + sp + "}"
        if isinstance(o, list):
            if all(not isinstance(x, (dict, list)) for x in o) or all(isinstance(x, list) and all(not isinstance(y,(dict,list)) for y in x) and len(x) <= 4 for x in o) and len(o) <= 4:
                return json.dumps(o)
            if not o: return "[]"
            items = [sp + "  " + Dump.dumps(v, ind + 1) for v in o]
            return "[\n" + ",\n".join(items) + "\n" + sp + "]"
        return json.dumps(o)

def write_level(path, root):
    with open(path, "w") as f:
        f.write(Dump.dumps(root) + "\n")

# Sea life (prefabs/sea): instances under the level's SeaLife object, each tied to the zone that
# releases it by path.
ON_WATER = 0.15  # a gull's height riding the sea: its body just in the water

class SeaLife:
    def __init__(self, level_name): self.items = []; self.level = level_name; self.n = {}; self.nearest = {}
    def _caught_at(self, zone, pos):
        # The nearest catch of each underwater hunt, for the hunt's end (end_hunts_short).
        if zone in HUNTS: self.nearest[zone] = min(self.nearest.get(zone, pos[2]), pos[2])
    def _name(self, base):
        k = self.n.get(base, 0) + 1; self.n[base] = k
        return "%s %d" % (base, k)
    def zone(self, z): return "/%s/Zones/%s" % (self.level, z)
    @staticmethod
    def loop(c, radius, phase, x=0.0, rise=0.3):
        # A small, flat six-point loop across the diver's view, as a fish circles in place (flat, so
        # that it keeps to its share of the way down the aim line).
        pts = []
        for i in range(6):
            a = math.radians(phase + 60 * i)
            pts.append(r([c[0] + x * math.cos(a), c[1] + radius * rise * math.sin(a), c[2] + radius * math.cos(a)]))
        return pts
    def fish(self, kind, zone, pos, speed, radius=1.3, phase=0, still=False, place=False):
        if place and zone in HUNTS:
            # Placed where the hunt's line crosses, by hand: the hunt's end is the level's own.
            pos = (pos[0], self.catch_depth(zone, 0.4), HUNTS[zone][0] + 6.5)
        elif not still:
            self._caught_at(zone, pos)
        name = self._name({"clownfish": "Clownfish", "bluefin": "Bluefin", "puffer": "Puffer"}[kind])
        ov = {"Fish.triggerModifier": self.zone(zone)}
        if not still:
            ov.update({"Fish.isMoveable": True, "Fish.path": self.loop(pos, radius, phase, x=0.5, rise=0.6 if place else 0.3),
                       "Fish.moveSpeed": speed})
        self.items.append({"prefab": "prefabs/sea/%s.json" % kind, "name": name,
                           "transform": {"position": r(list(pos)), "rotation": [0, 90, 0]}, "overrides": ov})
    @staticmethod
    def catch_depth(zone, share):
        # A height between the diver and the bed, where the sweeping aim line passes.
        zs, yd, yf, _ = HUNTS[zone]
        return yd + share * (yf - yd)
    def school(self, kind, zone, centre, count, speed, spread=1.1, seed=1, ahead=9, share=0.4):
        # ahead: how far past the hunt's start the school waits; nearer, the first shot comes sooner.
        # share: how far down from the diver toward the bed (a diver going down in the hunt wants more).
        if zone in HUNTS:
            centre = (centre[0], self.catch_depth(zone, share), HUNTS[zone][0] + ahead)
            spread = min(spread, 0.9)
        k = seed
        for i in range(count):
            k = (k * 1103515245 + 12345) & 0x7fffffff
            # Little spread up and down: a fish nearer the diver's height would come in line near the gun.
            dy = ((k >> 8) % 100 / 100.0 - 0.5) * 2 * min(spread, 0.5)
            dz = ((k >> 16) % 100 / 100.0 - 0.5) * 1.2 * spread
            dx = ((k >> 4) % 100 / 100.0 - 0.5) * 1.2
            self.fish(kind, zone, (centre[0] + dx, centre[1] + dy, centre[2] + dz), speed, radius=0.9 + (k >> 20) % 5 * 0.15, phase=(k >> 12) % 360)
    def gem(self, zone, pos):
        if zone in HUNTS:
            pos = (pos[0], self.catch_depth(zone, 0.55), HUNTS[zone][0] + 10.5)
        self._caught_at(zone, pos)
        self.items.append({"prefab": "prefabs/sea/gem.json", "name": self._name("Gem"), "transform": {"position": r(list(pos))},
                           "overrides": {"Diamond.modifier": self.zone(zone)}})
    def shark(self, zone, pos, speed, yaw=180):
        if zone in HUNTS:
            pos = (pos[0], self.catch_depth(zone, 0.35), HUNTS[zone][0] + 17)
        self.items.append({"prefab": "prefabs/sea/shark.json", "name": self._name("Shark"),
                           "transform": {"position": r(list(pos)), "rotation": [0, yaw, 0]},
                           "overrides": {"Shark.moveModifier": self.zone(zone), "Shark.moveSpeed": speed}})
    def gull(self, zone, pos, speed, carry=None, waits=None):
        # pos is where the flight starts; waits, a height to wait at below it (ON_WATER: riding the
        # sea, what it carries hanging under the surface) and climb from when the zone sends it off.
        at = list(pos) if waits is None else [pos[0], waits, pos[2]]
        g = {"prefab": "prefabs/sea/bird.json", "name": self._name("Gull"), "transform": {"position": r(at), "rotation": [0, 180, 0]},
             "overrides": {"Bird.trigerModifier": self.zone(zone), "Bird.moveSpeed": speed}}
        if waits is not None: g["overrides"]["Bird.flightHeight"] = pos[1]
        if carry:
            g["overrides"]["Bird.carryHolder"] = "Claws"
            item = ({"prefab": "prefabs/sea/gem.json", "name": "Gem", "transform": {"position": [0, -0.35, 0], "scale": [0.8, 0.8, 0.8]}}
                    if carry == "gem" else
                    {"prefab": "prefabs/sea/%s.json" % carry, "name": "Fish", "transform": {"position": [0, -0.3, 0], "rotation": [0, 90, 0], "scale": [0.8, 0.8, 0.8]}})
            g["children"] = [{"name": "Claws", "transform": {"position": [0, -0.45, 0.05]}, "children": [item]}]
        self.items.append(g)
