#!/usr/bin/env python3
"""Writes the layouts of missions 12 to 15 and the level pieces they are built from.

  scripts/mission_places.py            # writes content/missions/mission12..15.json and their templates
  scripts/mission_places.py 13         # only mission 13 (and the pieces)

Each mission is a place of its own: the Kesh airfield fence at dawn (12), the Drossel filling hall
in the morning (13), the yard below the Drossel cooling towers in the afternoon (14) and the
cemetery on Hollow Hill at midnight (15). The pieces are templates named level_<setting>_<piece>.
Coordinates: metres, x east, z north, y up; the ground's top is at y = 0.
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


# ---- building blocks -------------------------------------------------------------------------

def r3(v):
    return [round(float(x), 3) for x in v]


def mat(color, texture=None, scale=None, smooth=0.1, emission=None, unlit=False):
    m = {"color": r3(color)}
    if texture:
        m["texture"] = texture
    if scale is not None:
        m["textureScale"] = scale
    m["smoothness"] = smooth
    if emission:
        m["emission"] = r3(emission)
    if unlit:
        m["unlit"] = True
    return m


def shape(name, mesh, pos, scale, material, rot=None, tag=None, collider=False, shadows=True, layer=None):
    o = {"name": name, "position": r3(pos)}
    if rot:
        o["rotation"] = r3(rot)
    o["scale"] = r3(scale)
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    r = {"type": "MeshRenderer", "mesh": mesh, "material": material}
    if not shadows:
        r["castShadows"] = False
    comps = [r]
    if collider:
        comps.append({"type": "BoxCollider"} if mesh == "Box" else {"type": "CapsuleCollider"})
    o["components"] = comps
    return o


def box(name, pos, scale, material, **kw):
    return shape(name, "Box", pos, scale, material, **kw)


def cyl(name, pos, radius, height, material, **kw):
    """An upright cylinder standing on pos (its base), or lying when rot is given (then pos is its centre)."""
    if "rot" in kw and kw["rot"]:
        return shape(name, "Cylinder", pos, [radius * 2, height / 2, radius * 2], material, **kw)
    p = [pos[0], pos[1] + height / 2, pos[2]]
    return shape(name, "Cylinder", p, [radius * 2, height / 2, radius * 2], material, **kw)


def sphere(name, pos, radius, material, **kw):
    return shape(name, "Sphere", pos, [radius * 2] * 3, material, **kw)


def solid(name, pos, size, tag="Stone"):
    """An invisible box collider (a wall of a piece whose looks are drawn by other shapes)."""
    return {"name": name, "position": r3(pos), "scale": r3(size), "tag": tag, "components": [{"type": "BoxCollider"}]}


def light(name, pos, color, intensity, rng):
    return {"name": name, "position": r3(pos),
            "components": [{"type": "Light", "lightType": "Point", "color": r3(color), "intensity": intensity, "range": rng}]}


def inst(template, name, pos, yaw=0, components=None, active=None, scale=None):
    o = {"instance": "@templates/" + template, "name": name, "position": r3(pos)}
    if yaw:
        o["rotation"] = [0, round(yaw, 2), 0]
    if scale:
        o["scale"] = r3(scale)
    if active is not None:
        o["active"] = active
    if components:
        o["components"] = components
    return o


def group(name, children, comment=None, active=None, pos=(0, 0, 0)):
    o = {"name": name}
    if comment:
        o["comment"] = comment
    if active is not None:
        o["active"] = active
    o["position"] = r3(pos)
    o["children"] = children
    return o


def audio(name, pos, clip, volume, loop=True, maxd=80, pitch=None):
    src = {"type": "AudioSource", "clip": clip, "loop": loop, "playOnAwake": True, "spatialBlend": 0.7,
           "volume": volume, "minDistance": 6, "maxDistance": maxd}
    if pitch:
        src["pitch"] = pitch
    return {"name": name, "position": r3(pos), "components": [src]}


def yaw_to(frm, to):
    return math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2]))


def write(path, obj):
    full = os.path.join(ROOT, path)
    with open(full, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def template(name, comment, root_name, children, components=None):
    o = {"comment": comment, "name": root_name}
    if components:
        o["components"] = components
    o["children"] = children
    write("templates/%s.json" % name, o)


# ---- the shared parts of a mission file ------------------------------------------------------

def nav_settings(box=None):
    """The bake settings; `box` ([min], [max]) limits the bake to the ground that is walked on."""
    s = {"type": "NavMeshSettings", "bakeOnLoad": False, "agentRadius": 0.4, "agentHeight": 1.8,
         "maxClimb": 0.35, "cellSize": 0.25, "cellHeight": 0.1, "walkableLayers": 1}
    if box:
        s["boundsMin"], s["boundsMax"] = r3(box[0]), r3(box[1])
    return [s]


def render_settings(sky_top, sky_horizon, amb_sky, amb_ground, amb, fog_color, fog, shadow=60):
    return {"name": "RenderSettings", "components": [{
        "type": "RenderSettings", "skyTop": r3(sky_top), "skyHorizon": r3(sky_horizon), "ambientSky": r3(amb_sky),
        "ambientGround": r3(amb_ground), "ambientIntensity": amb, "fogMode": "ExponentialSquared",
        "fogColor": r3(fog_color), "fogDensity": fog, "shadowDistance": shadow}]}


def sun(pitch, yaw, color, intensity):
    return {"name": "Sun", "rotation": [pitch, yaw, 0],
            "components": [{"type": "Light", "lightType": "Directional", "color": r3(color), "intensity": intensity,
                            "shadows": True}]}


def start(pos, yaw=0):
    return {"name": "PlayerPosition", "position": [pos[0], 1.05, pos[1]],
            "components": [{"type": "PlayerAngle", "minimumX": -360, "maximumX": 360, "PlayerLookRation": [0, yaw, 0]}]}


def flyover(mission, move, look, wave_group, comment):
    return {"name": "FlyingCamera", "active": False, "position": r3(move[0]), "comment": comment,
            "components": [
                {"type": "Camera", "fieldOfView": 55, "nearClip": 0.2, "farClip": 400, "depth": 5, "clearFlags": "Skybox"},
                {"type": "FlythroughCameraController", "movePath": [r3(p) for p in move], "lookPath": [r3(p) for p in look],
                 "WaveManger": "/%s/%s" % (mission, wave_group), "staytimeflycamera": 0.7, "cameraFarplan": 500}]}


def intro_sounds(comment, sounds):
    return {"name": "otherobject", "active": False, "comment": comment,
            "components": [{"type": "Skip", "DeleteGameobject": [], "SkipSound": [s["name"] for s in sounds]}],
            "children": sounds}


def mission_file(number, comment, children, nav_box=None):
    name = "Mission%02d" % number
    write("missions/mission%02d.json" % number, {"comment": comment, "name": name,
                                                 "components": nav_settings(nav_box), "children": children})


def ground(name, pos, size, material, tag):
    return box(name, [pos[0], pos[1] - 0.5 * size[1], pos[2]], size, material, tag=tag, collider=True)


def zombie_group(prefix, centre, offsets, face, template="zombie"):
    """A knot of zombies around a centre, all turned toward `face`."""
    out = []
    for i, (dx, dz) in enumerate(offsets):
        p = [centre[0] + dx, 0, centre[1] + dz]
        out.append(inst(template, prefix, p, yaw_to(p, [face[0], 0, face[1]])))
    return out


def zombie_spawner(name, points, every, max_alive, comment, template="@templates/zombie"):
    return {"name": name, "comment": comment, "position": [0, 0, 0],
            "components": [{"type": "ZombieInstantiate", "Point": ["P%d" % i for i in range(len(points))],
                            "Zombie": [template], "timeinstantiate": every, "maxAlive": max_alive}],
            "children": [{"name": "P%d" % i, "position": [p[0], 0, p[1]], "rotation": [0, p[2], 0]}
                         for i, p in enumerate(points)]}


def pickups(items):
    kinds = {"ammo": "pickup_ammo_box", "aid": "pickup_first_aid"}
    counts = {}
    out = []
    for kind, x, z in items:
        counts[kind] = counts.get(kind, 0) + 1
        label = {"ammo": "AmmoBox", "aid": "FirstAidKit"}[kind]
        out.append(inst(kinds[kind], "%s%d" % (label, counts[kind]), [x, 0, z]))
    return group("Pickups", out, "Ammunition and first aid lying about.")


# ---- mission 12: the Kesh airfield fence at H-hour --------------------------------------------

CONCRETE = mat([0.56, 0.56, 0.54], "Concrete", 0.15, 0.12)
ASPHALT = mat([0.2, 0.2, 0.22], "Concrete", 0.2, 0.25)
OLIVE = mat([0.3, 0.34, 0.26], "Metal", 0.4, 0.3)
STEEL = mat([0.42, 0.44, 0.46], "Metal", 0.5, 0.45)
SAND = mat([0.62, 0.55, 0.4], "Noise", 0.8, 0.05)
DARK = mat([0.05, 0.05, 0.06], None, None, 0.0)


def airfield_pieces():
    post = mat([0.34, 0.36, 0.35], "Metal", 1, 0.4)
    wire = mat([0.52, 0.55, 0.54, 0.42], "Checker", 7, 0.3)
    template("level_airfield_fence",
             "A 10 m panel of the airfield's chain-link fence, 2.6 m high with barbed wire on top: posts at both "
             "ends, the wire mesh between (it stops people and bullets). Root at the floor centre, along x.",
             "Fence", [
                 box("PostA", [-5, 1.5, 0], [0.12, 3.0, 0.12], post),
                 box("PostB", [5, 1.5, 0], [0.12, 3.0, 0.12], post),
                 box("Mesh", [0, 1.3, 0], [10, 2.6, 0.04], wire, tag="Metal", shadows=False),
                 box("Rail", [0, 2.6, 0], [10, 0.06, 0.06], post),
                 box("Barb0", [0, 2.85, -0.12], [10, 0.03, 0.03], post, shadows=False),
                 box("Barb1", [0, 3.0, -0.22], [10, 0.03, 0.03], post, shadows=False),
                 solid("Block", [0, 1.4, 0], [10, 2.8, 0.2], "Metal"),
             ])
    tin = mat([0.5, 0.53, 0.5], "Metal", 0.25, 0.35)
    roof = mat([0.38, 0.42, 0.4], "Metal", 0.2, 0.4)
    inner = mat([0.16, 0.17, 0.17], "Concrete", 0.2, 0.1)
    w, d, h, door = 22.0, 20.0, 9.0, 14.0
    side = (w - door) / 2
    template("level_airfield_hangar",
             "A steel aircraft hangar, 22 x 20 m and 9 m to the eaves under an arched roof, its 14 m doorway open "
             "on the -z side; a lamp lights the dim floor inside. Root at the floor centre.",
             "Hangar", [
                 box("Back", [0, h / 2, d / 2], [w, h, 0.4], tin, tag="Metal", collider=True),
                 box("West", [-w / 2, h / 2, 0], [0.4, h, d], tin, tag="Metal", collider=True),
                 box("East", [w / 2, h / 2, 0], [0.4, h, d], tin, tag="Metal", collider=True),
                 box("FrontWest", [-w / 2 + side / 2, h / 2, -d / 2], [side, h, 0.4], tin, tag="Metal", collider=True),
                 box("FrontEast", [w / 2 - side / 2, h / 2, -d / 2], [side, h, 0.4], tin, tag="Metal", collider=True),
                 box("Header", [0, h - 1.0, -d / 2], [door, 2.0, 0.4], tin, tag="Metal"),
                 box("DoorStripe", [0, h - 2.1, -d / 2 - 0.22], [door, 0.25, 0.04], mat([0.85, 0.7, 0.15], None, None, 0.2)),
                 box("RoofMid", [0, h + 1.9, 0], [w * 0.52, 0.3, d + 0.6], roof),
                 box("RoofWest", [-w * 0.375, h + 1.0, 0], [w * 0.3, 0.3, d + 0.6], roof, rot=[0, 0, 20]),
                 box("RoofEast", [w * 0.375, h + 1.0, 0], [w * 0.3, 0.3, d + 0.6], roof, rot=[0, 0, -20]),
                 box("GableWest", [-w * 0.36, h + 0.5, -d / 2], [w * 0.28, 1.2, 0.38], tin),
                 box("GableEast", [w * 0.36, h + 0.5, -d / 2], [w * 0.28, 1.2, 0.38], tin),
                 box("GableMid", [0, h + 0.9, -d / 2], [w * 0.46, 1.9, 0.38], tin),
                 box("Ceiling", [0, h - 0.05, 0], [w - 0.4, 0.1, d - 0.4], inner, shadows=False),
                 box("Floor", [0, 0.01, 0], [w - 0.5, 0.02, d - 0.5], mat([0.3, 0.3, 0.3], "Concrete", 0.3, 0.2),
                     shadows=False),
                 box("Number", [-w / 2 + side / 2, h - 3, -d / 2 - 0.22], [2.2, 2.2, 0.04],
                     mat([0.85, 0.82, 0.75], None, None, 0.1)),
                 light("Inside", [0, h - 1.5, 0], [0.95, 0.9, 0.75], 1.6, 18),
             ])
    hull = mat([0.44, 0.48, 0.42], "Metal", 0.15, 0.35)
    belly = mat([0.58, 0.6, 0.6], "Metal", 0.15, 0.35)
    glass = mat([0.1, 0.14, 0.2], None, None, 0.9)
    template("level_airfield_plane",
             "A twin-engined military transport parked on the apron: a 22 m fuselage along x (nose at -x) 1.3 m "
             "off the ground, a 26 m wing, four engines and a high tail. People cannot pass under the fuselage but "
             "walk under the wings. Root at the ground below the wing's middle.",
             "Plane", [
                 cyl("Fuselage", [0, 3.1, 0], 1.8, 20, hull, rot=[0, 0, 90], tag="Metal"),
                 sphere("Nose", [-10, 3.1, 0], 1.8, hull, tag="Metal"),
                 box("Cockpit", [-10.6, 4.0, 0], [1.4, 0.7, 2.4], glass),
                 cyl("TailCone", [12.5, 3.8, 0], 1.2, 5, hull, rot=[0, 0, 90]),
                 box("Belly", [0, 1.6, 0], [18, 0.6, 2.6], belly),
                 box("Wing", [-1, 5.1, 0], [3.8, 0.35, 26], hull),
                 box("Fin", [13.5, 7.2, 0], [3.2, 5.0, 0.35], hull),
                 box("Tailplane", [13.8, 9.5, 0], [2.4, 0.25, 9], hull),
                 box("Roundel", [13.5, 7.4, 0.2], [1.3, 1.3, 0.02], mat([0.75, 0.2, 0.15], None, None, 0.2)),
                 cyl("Engine0", [-1.6, 4.5, -4.5], 0.75, 3.2, hull, rot=[0, 0, 90]),
                 cyl("Engine1", [-1.6, 4.5, -9.0], 0.65, 3.0, hull, rot=[0, 0, 90]),
                 cyl("Engine2", [-1.6, 4.5, 4.5], 0.75, 3.2, hull, rot=[0, 0, 90]),
                 cyl("Engine3", [-1.6, 4.5, 9.0], 0.65, 3.0, hull, rot=[0, 0, 90]),
                 cyl("Gear0", [-8, 0, 0], 0.5, 1.4, DARK),
                 cyl("Gear1", [0, 0, -1.6], 0.6, 1.4, DARK),
                 cyl("Gear2", [0, 0, 1.6], 0.6, 1.4, DARK),
                 solid("Body", [1, 2.6, 0], [26, 3.4, 3.6], "Metal"),
             ])
    bag = mat([0.6, 0.54, 0.4], "Noise", 1.2, 0.05)
    template("level_airfield_sandbags",
             "A sandbagged firing position: a 4.5 m front wall and two 2.4 m sides, 1.1 m high, open at the back "
             "(+z). People behind it are hidden to the waist. Root at the floor centre of the front wall.",
             "Sandbags", [
                 box("Front", [0, 0.55, 0], [4.5, 1.1, 0.9], bag, tag="Sand", collider=True),
                 box("West", [-2.0, 0.5, 1.4], [0.9, 1.0, 2.4], bag, tag="Sand", collider=True),
                 box("East", [2.0, 0.5, 1.4], [0.9, 1.0, 2.4], bag, tag="Sand", collider=True),
                 box("TopRow", [0, 1.16, -0.05], [4.2, 0.14, 0.7], mat([0.55, 0.5, 0.37], "Noise", 1.2, 0.05)),
             ])
    shaft = mat([0.66, 0.64, 0.6], "Concrete", 0.3, 0.1)
    cab_glass = mat([0.35, 0.55, 0.6], None, None, 0.9, emission=[0.18, 0.3, 0.32])
    template("level_airfield_tower",
             "The airfield's control tower: a 5 m concrete shaft 14 m high with a glazed, lit cab and an aerial "
             "with a red warning light. Root at the floor centre.",
             "Tower", [
                 box("Shaft", [0, 7, 0], [5, 14, 5], shaft, tag="Stone", collider=True),
                 box("Door", [0, 1.2, -2.52], [1.4, 2.4, 0.05], DARK),
                 box("Balcony", [0, 14.1, 0], [8, 0.3, 8], shaft),
                 box("Cab", [0, 15.6, 0], [6.6, 2.7, 6.6], cab_glass, shadows=False),
                 box("CabRoof", [0, 17.1, 0], [7.4, 0.3, 7.4], shaft),
                 box("Aerial", [1.5, 19.0, 1.5], [0.12, 3.6, 0.12], STEEL),
                 sphere("Beacon", [1.5, 20.9, 1.5], 0.25, mat([1, 0.1, 0.05], None, None, 0.3, emission=[1.5, 0.1, 0.05])),
                 box("Stripe", [0, 12.6, -2.52], [5, 0.5, 0.04], mat([0.9, 0.4, 0.1], None, None, 0.2)),
             ])


def mission12():
    M = "Mission12"
    kids = [
        render_settings([0.3, 0.42, 0.66], [1.0, 0.7, 0.42], [0.55, 0.58, 0.72], [0.36, 0.3, 0.24], 0.6,
                        [0.86, 0.72, 0.6], 0.0068),
        sun(9, -84, [1.0, 0.7, 0.45], 1.15),
        ground("Land", [0, 0, 20], [300, 1, 300], mat([0.36, 0.42, 0.25], "Grass", 0.12, 0.05), "Grass"),
        ground("Apron", [0, 0.01, 22], [90, 1, 70], CONCRETE, "Stone"),
        ground("PerimeterRoad", [0, 0.02, -15], [90, 1, 7], ASPHALT, "Stone"),
        ground("Runway", [0, 0.01, 82], [220, 1, 30], ASPHALT, "Stone"),
        ground("Track", [0, 0.01, -34], [6, 1, 24], mat([0.4, 0.33, 0.24], "Dirt", 0.2, 0.05), "Dirt"),
    ]
    # Apron markings: taxi lines and parking boxes.
    paint = mat([0.92, 0.78, 0.2], None, None, 0.2)
    marks = [box("TaxiLine", [0, 0.025, 24], [0.3, 0.02, 60], paint, shadows=False),
             box("StandLine", [-6, 0.025, 3.5], [26, 0.02, 0.3], paint, shadows=False),
             box("StandLineE", [18, 0.025, 16], [0.3, 0.02, 20], paint, shadows=False)]
    for i in range(11):
        marks.append(box("RunwayMark%d" % i, [-100 + i * 20, 0.025, 82], [8, 0.02, 0.6],
                         mat([0.9, 0.9, 0.88], None, None, 0.2), shadows=False))
    for i in range(14):
        x = -91 + i * 14
        for side, z in (("S", 67.5), ("N", 96.5)):
            marks.append(box("EdgeLight%s%d" % (side, i), [x, 0.15, z], [0.3, 0.3, 0.3],
                             mat([1, 0.85, 0.5], None, None, 0.3, emission=[2.0, 1.5, 0.7]), shadows=False))
    kids.append(group("Markings", marks))

    # The fence all round, cut through in two places in front of the squad.
    fence = []
    n = 0
    for x in range(-40, 41, 10):
        if x in (0, -10):
            continue
        fence.append(inst("level_airfield_fence", "South%d" % n, [x, 0, -20])); n += 1
    fence.append(inst("level_airfield_fence", "SouthCutW", [-5.5, 0, -20], scale=[0.1, 1, 1]))
    fence.append(inst("level_airfield_fence", "SouthCutE", [5.5, 0, -20], scale=[0.1, 1, 1]))
    fence.append(inst("level_airfield_fence", "SouthCutM", [-7.5, 0, -20], scale=[0.3, 1, 1]))
    fence.append(inst("level_airfield_fence", "SouthCutF", [-14.5, 0, -20], scale=[0.1, 1, 1]))
    for z in range(-15, 66, 10):
        fence.append(inst("level_airfield_fence", "West%d" % n, [-45, 0, z], 90)); n += 1
        fence.append(inst("level_airfield_fence", "East%d" % n, [45, 0, z], 90)); n += 1
    for x in range(-40, 41, 10):
        fence.append(inst("level_airfield_fence", "North%d" % n, [x, 0, 70])); n += 1
    cut = mat([0.52, 0.55, 0.54, 0.5], "Checker", 7, 0.3)
    fence.append(box("CutPanel", [1.5, 0.05, -22.5], [3.8, 0.04, 2.4], cut, rot=[0, 18, 0], shadows=False))
    fence.append(box("CutPanel2", [-11.5, 0.05, -18.2], [3.0, 0.04, 2.2], cut, rot=[0, -25, 0], shadows=False))
    kids.append(group("Fence", fence, "The perimeter fence, 90 x 90 m, with the two holes the engineers cut at "
                      "H-hour: one straight ahead of the start, one 12 m to its west."))

    # The squad's side of the fence: a field shut in by earth banks, a lorry and trees.
    bank = mat([0.3, 0.36, 0.22], "Grass", 0.2, 0.05)
    outside = [box("BankWest", [-23.5, 1.1, -34], [3, 2.2, 30], bank, tag="Grass", collider=True),
               box("BankEast", [23.5, 1.1, -34], [3, 2.2, 30], bank, tag="Grass", collider=True),
               box("BankSouth", [0, 1.1, -50.5], [50, 2.2, 3], bank, tag="Grass", collider=True),
               inst("level_truck", "SquadLorry", [-13, 0, -40], 90),
               inst("level_crate", "AmmoCrate", [9, 0, -38], 15),
               inst("level_crate", "AmmoCrate2", [10.4, 0, -39.2], 40)]
    for i, (x, z) in enumerate([(-18, -28), (17, -30), (-19, -46), (15, -45), (19, -24)]):
        outside.append(inst("demo_tree", "Tree%d" % i, [x, 0, z], i * 37, scale=[1.4, 1.6, 1.4]))
    for i, (x, z) in enumerate([(-60, -5), (-58, 30), (60, 10), (62, 45), (-30, -62), (28, -60), (-70, 60), (72, -20)]):
        outside.append(inst("demo_tree", "FarTree%d" % i, [x, 0, z], i * 53, scale=[2.2, 2.6, 2.2]))
    kids.append(group("Outside", outside))

    props = [
        inst("level_airfield_hangar", "HangarWest", [-27, 0, 32]),
        inst("level_airfield_hangar", "HangarEast", [27, 0, 32]),
        inst("level_airfield_tower", "Tower", [0, 0, 58]),
        inst("level_airfield_plane", "Transport", [-6, 0, 12]),
        inst("level_truck", "Bowser", [14, 0, -1]),
        inst("level_airfield_sandbags", "PostPlane", [-6, 0, 21]),
        inst("level_airfield_sandbags", "PostWest", [-27, 0, 15]),
        inst("level_airfield_sandbags", "PostTower", [0, 0, 47]),
        inst("level_airfield_sandbags", "PostEast", [27, 0, 15]),
        inst("level_airfield_sandbags", "PostRoadW", [-32, 0, -6], 160),
        inst("level_container_green", "ContainerW", [-38, 0, -3], 90),
        inst("level_container_blue", "ContainerE", [38, 0, 0], 80),
        inst("level_container", "ContainerT", [16, 0, 44], 0),
        inst("level_guardhut", "GateHut", [36, 0, -14], 180),
    ]
    tank = mat([0.72, 0.72, 0.68], "Metal", 0.3, 0.4)
    for i, (x, z) in enumerate([(36, 8), (40, 14)]):
        props.append(cyl("FuelTank%d" % i, [x, 0, z], 2.2, 5.0, tank, tag="Metal", collider=True))
        props.append(box("FuelBand%d" % i, [x, 4.2, z - 2.2], [2.4, 0.5, 0.04], mat([0.8, 0.15, 0.1], None, None, 0.2)))
    for i, (x, z) in enumerate([(-12, -2), (6, -6), (-34, 10), (32, 22), (-16, 44), (20, 36)]):
        props.append(inst("level_barrel", "Drum%d" % i, [x, 0.45, z], i * 31))
    props.append(cyl("SockPole", [-40, 0, 56], 0.08, 7, STEEL))
    props.append(cyl("Sock", [-39.0, 6.7, 56], 0.35, 2.0, mat([1, 0.45, 0.1], "Stripes", 1, 0.1), rot=[0, 0, 80]))
    kids.append(group("Props", props))
    lamps = [inst("level_lamp", "Mast%d" % i, [x, 0, z], yw) for i, (x, z, yw) in
             enumerate([(-20, -12, 90), (20, -12, 90), (-14, 28, 0), (14, 26, 180), (-40, 40, 0), (40, 44, 180)])]
    kids.append(group("Lamps", lamps))

    kids += [start([0, -36]),
             flyover(M, [[-22, 18, -56], [-6, 12, -24], [-20, 14, 6], [-12, 17, 38], [18, 15, 40], [32, 12, 0],
                         [10, 6, -30], [0, 1.95, -37.5]],
                     [[0, 2, -18], [-6, 3, 12], [-27, 3, 24], [0, 10, 58], [27, 3, 24], [37, 2, 8],
                      [0, 1.6, -20], [0, 1.75, -30]],
                     "Enemies", "The fly-over: over the squad and the cut fence, along the transport and the west "
                     "hangar, up past the tower, over the fuel tanks held by the deserters and back to the start."),
             intro_sounds("Intro-only sounds: a far-off shout from the garrison and the wind on the wire.",
                          [audio("Shouts", [-6, 2, 24], "soldier_taunt", 0.3), audio("Wind", [0, 3, -20], "fire_crackle", 0.15, pitch=0.3)])]

    ally = lambda name, p, extra: inst("soldier_ally", name, p, 0, [dict({"type": "AI", "followPlayer": True}, **extra)])
    guard = lambda t, name, p, face: inst(t, name, p, yaw_to(p, face), [{"type": "AI", "standWatch": True}])
    route = lambda name, pts: {"name": name, "comment": "Patrol route: the waypoints in walking order.",
                               "components": [{"type": "WaypointGroup"}],
                               "children": [{"name": "WP%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(pts)]}
    south = [0, 0, -30]
    enemies = [
        ally("AllyLead", [-2, 0, -34], {}),
        ally("AllyRifle", [2, 0, -34], {}),
        ally("AllyRear", [0, 0, -39], {"leadPlayer": True}),
        route("WestRoute", [(-40, -13), (-40, 8), (-22, -10)]),
        route("EastRoute", [(40, -12), (22, -11), (40, 10)]),
        # The garrison (faction 2): behind the transport, at the west hangar, under the tower, at the east hangar.
        guard("soldier", "PlaneGuard1", [-8, 0, 23.5], south),
        guard("soldier_animated", "PlaneGuard2", [-4, 0, 23.5], south),
        guard("soldier", "WestGuard1", [-29, 0, 17], south),
        guard("soldier_swap", "WestGuard2", [-25, 0, 17.5], south),
        guard("soldier", "TowerGuard1", [-1.5, 0, 49.5], south),
        guard("soldier_animated", "TowerGuard2", [2, 0, 49.5], south),
        guard("soldier", "EastGuard1", [25, 0, 17.5], [34, 0, 8]),
        guard("soldier", "EastGuard2", [29, 0, 17.5], [36, 0, 6]),
        inst("soldier", "WestPatrol", [-40, 0, -6], 0, [{"type": "AI", "waypointGroup": "/%s/Enemies/WestRoute" % M}]),
        inst("soldier", "EastPatrol", [38, 0, -12], 0, [{"type": "AI", "waypointGroup": "/%s/Enemies/EastRoute" % M}]),
        # The deserters (faction 3) who hold the fuel tanks and shoot at everyone.
        guard("soldier_rogue", "Rogue1", [33, 0, 5], [25, 0, 16]),
        guard("soldier_rogue", "Rogue2", [37, 0, 3], [14, 0, -1]),
        guard("soldier_rogue", "Rogue3", [40, 0, 19], [27, 0, 17]),
        guard("soldier_rogue", "Rogue4", [34, 0, 12], [0, 0, 0]),
        {"name": "HangarHunters", "comment": "Garrison soldiers that come out of the west hangar after the player.",
         "position": [-27, 0, 34], "rotation": [0, 180, 0],
         "components": [{"type": "NPCSpawner", "unlimitedSpawning": False, "NpcsToSpawn": 10, "maxActiveNpcs": 1,
                         "spawnDelay": 10, "huntPlayer": True, "NPCTemplate": "@templates/soldier"}]},
        {"name": "RogueHunters", "comment": "Deserters that come out of the east hangar, shooting at everyone.",
         "position": [27, 0, 34], "rotation": [0, 180, 0],
         "components": [{"type": "NPCSpawner", "unlimitedSpawning": False, "NpcsToSpawn": 10, "maxActiveNpcs": 1,
                         "spawnDelay": 16, "huntPlayer": True, "NPCTemplate": "@templates/soldier_rogue"}]},
    ]
    kids.append(group("Enemies", enemies,
                      "Shown when the intro ends. The squad of three follows the player (use one to make it hold or "
                      "follow again; use the ground to send the followers there). The garrison (faction 2) holds the "
                      "transport, the hangars and the tower; deserters (faction 3) hold the fuel tanks and fight "
                      "everyone; hunters keep coming out of both hangars.", active=False))
    kids.append(pickups([("aid", 1.5, -32), ("ammo", -1.5, -32), ("aid", -6, 5), ("ammo", -3, 5),
                         ("aid", -32, -9), ("ammo", -20, -6), ("aid", 13, -5), ("ammo", 10, -5),
                         ("aid", -27, 28), ("ammo", 27, 28), ("aid", 4, 43), ("aid", 22, 8),
                         ("ammo", -35, 22), ("aid", 30, -10), ("aid", -17, 6), ("aid", -9, 44),
                         ("aid", -20, 11), ("aid", 19, 11), ("aid", -9, 30), ("aid", 9, 28)]))
    kids.append(inst("soldier", "FinalZombie", [0, 0, 53], 180, [{"type": "AI", "huntPlayer": True}], active=False))
    mission_file(12, "Mission 12, Allied Assault: the perimeter fence of Kesh airfield at H-hour, sunrise. The "
                 "squad starts in the field outside the fence and goes in through two cut holes; inside are the "
                 "apron with a parked transport, two hangars, the control tower and the fuel tanks the deserters "
                 "hold. Written by scripts/mission_places.py.", kids)



# ---- mission 13: the filling hall of the Drossel Chemical Works ------------------------------

HALL_W, HALL_D, HALL_H = 64.0, 40.0, 10.0  # interior, metres: x -32..32, z -20..20


def chemworks_pieces():
    belt = mat([0.18, 0.18, 0.19], "Stripes", 2, 0.3)
    frame = mat([0.28, 0.42, 0.55], "Metal", 0.5, 0.4)
    template("level_chemworks_conveyor",
             "A 10 m length of filling-line conveyor, 1 m high: a rubber belt on a blue steel frame with legs; "
             "it blocks walking but not sight. Root at the floor centre, along x.",
             "Conveyor", [
                 box("Belt", [0, 0.95, 0], [10, 0.08, 1.0], belt, tag="Metal", collider=True),
                 box("Frame", [0, 0.75, 0], [10, 0.3, 1.2], frame, tag="Metal"),
                 box("LegA", [-4.6, 0.3, 0], [0.15, 0.6, 1.1], frame),
                 box("LegB", [0, 0.3, 0], [0.15, 0.6, 1.1], frame),
                 box("LegC", [4.6, 0.3, 0], [0.15, 0.6, 1.1], frame),
                 solid("Block", [0, 0.5, 0], [10, 1.0, 1.2], "Metal"),
                 cyl("Can0", [-3, 0.99, 0], 0.3, 0.8, mat([0.75, 0.6, 0.15], "Metal", 1, 0.4)),
                 cyl("Can1", [-1.8, 0.99, 0], 0.3, 0.8, mat([0.75, 0.6, 0.15], "Metal", 1, 0.4)),
                 cyl("Can2", [2.4, 0.99, 0], 0.3, 0.8, mat([0.2, 0.45, 0.3], "Metal", 1, 0.4)),
             ])
    body = mat([0.82, 0.78, 0.6], "Metal", 0.4, 0.35)
    template("level_chemworks_filler",
             "A filling machine astride the line: a 3 m cabinet with a hood, a yellow hazard band, hoses from the "
             "roof pipes and a lit control panel. Root at the floor centre.",
             "Filler", [
                 box("Cabinet", [0, 1.6, 0], [2.6, 3.2, 2.6], body, tag="Metal", collider=True),
                 box("Hood", [0, 3.35, 0], [2.9, 0.3, 2.9], mat([0.35, 0.37, 0.38], "Metal", 0.5, 0.4)),
                 box("Band", [0, 2.4, -1.32], [2.6, 0.25, 0.04], mat([0.9, 0.75, 0.1], "Stripes", 3, 0.2)),
                 box("Panel", [0.7, 1.5, -1.33], [0.7, 0.5, 0.04],
                     mat([0.2, 0.5, 0.3], None, None, 0.6, emission=[0.2, 0.7, 0.35])),
                 cyl("Hose", [-0.6, 3.5, 0.4], 0.12, 6.0, mat([0.15, 0.15, 0.15], None, None, 0.2)),
             ])
    steel = mat([0.35, 0.36, 0.38], "Metal", 0.5, 0.4)
    drum_colours = [[0.15, 0.3, 0.55], [0.75, 0.55, 0.12], [0.2, 0.45, 0.25]]
    rack = [box("PostA", [-5.9, 2.2, 0], [0.15, 4.4, 1.4], steel), box("PostB", [5.9, 2.2, 0], [0.15, 4.4, 1.4], steel),
            box("PostC", [0, 2.2, 0], [0.15, 4.4, 1.4], steel)]
    for k, y in enumerate([0.15, 1.6, 3.05]):
        rack.append(box("Shelf%d" % k, [0, y, 0], [12, 0.1, 1.4], mat([0.75, 0.4, 0.12], "Metal", 0.5, 0.3)))
        for j in range(8):
            c = drum_colours[(j + k) % 3]
            rack.append(cyl("Drum%d_%d" % (k, j), [-5.2 + j * 1.45, y + 0.05, 0], 0.4, 1.2, mat(c, "Metal", 1, 0.4)))
    rack.append(solid("Block", [0, 2.2, 0], [12, 4.4, 1.4], "Metal"))
    template("level_chemworks_rack",
             "A 12 m pallet rack, 4.4 m high, three shelves of drums: it blocks walking and sight. Root at the "
             "floor centre, along x.", "Rack", rack)
    tank = mat([0.78, 0.8, 0.8], "Metal", 0.3, 0.55)
    template("level_chemworks_tank",
             "A mixing vessel: a steel tank 4.4 m across and 7 m high on a plinth, with a domed top, a ladder and "
             "a feed pipe to the roof. Root at the floor centre.",
             "Tank", [
                 cyl("Plinth", [0, 0, 0], 2.5, 0.4, mat([0.45, 0.45, 0.43], "Concrete", 0.5, 0.1), tag="Stone",
                     collider=True),
                 cyl("Vessel", [0, 0.4, 0], 2.2, 6.6, tank, tag="Metal", collider=True),
                 shape("Dome", "Sphere", [0, 7.0, 0], [4.4, 1.6, 4.4], tank),
                 box("Ladder", [0, 3.8, -2.25], [0.5, 6.8, 0.08], steel),
                 cyl("Feed", [0.8, 7.5, 0], 0.2, 3.0, steel),
                 box("Label", [0, 4.5, -2.21], [1.6, 0.9, 0.04], mat([0.9, 0.9, 0.85], None, None, 0.2)),
                 box("Hazard", [0, 4.5, -2.23], [0.6, 0.6, 0.02], mat([0.95, 0.6, 0.05], None, None, 0.2)),
             ])


def hall_shell(prefix, w, d, h, brick, roof_gap=2.5, bays=5, glass=None):
    """Four walls and a sawtooth roof of `bays` slabs with glazed strips between them."""
    out = [box(prefix + "WallS", [0, h / 2, -d / 2 - 0.3], [w + 1.2, h, 0.6], brick, tag="Stone", collider=True),
           box(prefix + "WallN", [0, h / 2, d / 2 + 0.3], [w + 1.2, h, 0.6], brick, tag="Stone", collider=True),
           box(prefix + "WallW", [-w / 2 - 0.3, h / 2, 0], [0.6, h, d], brick, tag="Stone", collider=True),
           box(prefix + "WallE", [w / 2 + 0.3, h / 2, 0], [0.6, h, d], brick, tag="Stone", collider=True)]
    slab = (d - roof_gap * (bays - 1)) / bays
    roofm = mat([0.3, 0.3, 0.32], "Metal", 0.3, 0.3)
    for i in range(bays):
        z = -d / 2 + slab / 2 + i * (slab + roof_gap)
        out.append(box(prefix + "Roof%d" % i, [0, h + 0.9, z], [w + 1.2, 0.25, slab + 0.3], roofm, rot=[-9, 0, 0]))
        if i < bays - 1 and glass:
            out.append(box(prefix + "Glazing%d" % i, [0, h + 1.3, z + slab / 2 + roof_gap / 2],
                           [w + 1.2, 0.05, roof_gap], glass, shadows=False))
    for i in range(bays - 1):
        z = -d / 2 + (i + 1) * (slab + roof_gap) - roof_gap / 2
        out.append(box(prefix + "Truss%d" % i, [0, h - 0.3, z], [w, 0.4, 0.3], mat([0.25, 0.27, 0.3], "Metal", 0.5, 0.4)))
    return out


def mission13():
    M = "Mission13"
    brick = mat([0.62, 0.42, 0.33], "Bricks", 0.35, 0.1)
    glass = mat([0.85, 0.92, 0.95, 0.35], None, None, 0.8, emission=[0.25, 0.28, 0.3])
    kids = [
        render_settings([0.46, 0.6, 0.78], [0.86, 0.84, 0.76], [0.72, 0.72, 0.7], [0.42, 0.38, 0.32], 0.95,
                        [0.6, 0.6, 0.56], 0.006, 70),
        sun(34, -40, [1.0, 0.93, 0.8], 1.25),
        ground("Land", [0, 0, 0], [220, 1, 220], mat([0.45, 0.43, 0.38], "Dirt", 0.15, 0.05), "Dirt"),
        ground("Floor", [0, 0.01, 0], [HALL_W, 1, HALL_D], mat([0.55, 0.55, 0.5], "Concrete", 0.18, 0.25), "Stone"),
    ]
    paint = mat([0.9, 0.75, 0.15], None, None, 0.25)
    floor_marks = [box("AisleW", [-4.2, 0.025, 0], [0.2, 0.02, 38], paint, shadows=False),
                   box("AisleE", [4.2, 0.025, 0], [0.2, 0.02, 38], paint, shadows=False),
                   box("CrossS", [0, 0.025, -3], [60, 0.02, 0.2], paint, shadows=False),
                   box("CrossN", [0, 0.025, 7.5], [60, 0.02, 0.2], paint, shadows=False),
                   box("Spill0", [-14, 0.02, -4], [3, 0.01, 2], mat([0.25, 0.4, 0.1], None, None, 0.9), shadows=False),
                   box("Spill1", [12, 0.02, 9], [2.5, 0.01, 3], mat([0.25, 0.4, 0.1], None, None, 0.9), shadows=False)]
    kids.append(group("FloorMarks", floor_marks))
    shell = hall_shell("", HALL_W, HALL_D, HALL_H, brick, glass=glass)
    shell += [box("Shutter", [0, 2.6, -20.02], [7, 5.2, 0.1], mat([0.5, 0.52, 0.5], "Stripes", 1.5, 0.3)),
              box("SideDoorW", [-32.02, 1.4, -10], [0.1, 2.8, 2.4], mat([0.25, 0.35, 0.3], "Metal", 1, 0.3)),
              box("SideDoorE", [32.02, 1.4, 12], [0.1, 2.8, 2.4], mat([0.25, 0.35, 0.3], "Metal", 1, 0.3)),
              box("BayDoorE", [32.02, 2.4, -10], [0.1, 4.8, 6], mat([0.5, 0.52, 0.5], "Stripes", 1.5, 0.3))]
    for i, x in enumerate([-24, -12, 12, 24]):
        shell.append(box("WindowS%d" % i, [x, 7.2, -20.0], [5, 2.2, 0.05], glass, shadows=False))
        shell.append(box("WindowN%d" % i, [x, 7.2, 20.0], [5, 2.2, 0.05], glass, shadows=False))
    # The Drossel sign over the shutter, and the pipe runs under the roof.
    shell.append(box("Sign", [0, 6.4, -19.66], [9, 1.1, 0.06], mat([0.1, 0.3, 0.5], None, None, 0.3)))
    shell.append(box("SignText", [0, 6.4, -19.62], [7.5, 0.4, 0.02], mat([0.95, 0.95, 0.9], None, None, 0.2,
                                                                          emission=[0.5, 0.5, 0.45])))
    pipe = mat([0.6, 0.25, 0.15], "Metal", 0.5, 0.4)
    for i, z in enumerate([-8.6, 1.4]):
        shell.append(cyl("PipeRun%d" % i, [0, 8.4, z], 0.3, HALL_W, pipe, rot=[0, 0, 90]))
    kids.append(group("Hall", shell, "The filling hall: 64 x 40 m of brick under a sawtooth roof whose glazed "
                      "strips let the morning sun in; the shutter behind the start and the side doors are shut."))

    line = []
    for li, z in enumerate([-8, 2]):
        for side in (-1, 1):
            for k in range(2):
                x = side * (9 + k * 10)
                line.append(inst("level_chemworks_conveyor", "Line%d%s%d" % (li, "WE"[side > 0], k), [x, 0, z]))
            line.append(inst("level_chemworks_filler", "Filler%d%s" % (li, "WE"[side > 0]), [side * 15, 0, z]))
    for i, x in enumerate([-20, 20]):
        line.append(inst("level_chemworks_rack", "Rack%d" % i, [x, 0, 11.5]))
    line.append(inst("level_chemworks_rack", "RackS", [-22, 0, -15.5]))
    for i, x in enumerate([-24, -11, 11, 24]):
        line.append(inst("level_chemworks_tank", "Mixer%d" % i, [x, 0, 16.8]))
    # Dispatch bay to the east, the lab office to the south-west.
    office = mat([0.8, 0.8, 0.76], "Tiles", 0.5, 0.2)
    line += [box("OfficeN", [-8.5, 1.5, -14.5], [5, 3.0, 0.25], office, tag="Stone", collider=True),
             box("OfficeE", [-6.1, 1.5, -17.25], [0.25, 3.0, 5.5], office, tag="Stone", collider=True),
             box("OfficeGlass", [-8.5, 2.0, -14.35], [3.4, 1.2, 0.05], glass, shadows=False),
             inst("level_pallets", "Pallets0", [27, 0, -16]), inst("level_pallets", "Pallets1", [29, 0, -14], 30),
             inst("level_crate", "Crate0", [26, 0, 1]), inst("level_crate", "Crate1", [26.3, 1.2, 1.2], 20),
             inst("level_crate", "Crate2", [-27, 0, 6]),
             box("Forklift", [23, 1.0, -6], [2.4, 2.0, 1.3], mat([0.9, 0.65, 0.1], "Metal", 1, 0.3), tag="Metal",
                 collider=True),
             box("ForkliftMast", [21.6, 1.6, -6], [0.15, 3.2, 1.0], mat([0.2, 0.2, 0.22], "Metal", 1, 0.4))]
    for i, (x, z) in enumerate([(-29, -17), (-28.2, -17.4), (29, 17), (28.4, 16.2), (-29.5, 1), (8, -13)]):
        line.append(inst("level_barrel", "Drum%d" % i, [x, 0.45, z], i * 41))
    kids.append(group("Plant", line, "Two filling lines of conveyors and filling machines run east-west; pallet "
                      "racks and four mixing vessels stand along the north wall; the dispatch bay lies east."))
    lamps = [light("Lamp%d" % i, [x, 8.5, z], [1.0, 0.92, 0.78], 1.3, 16) for i, (x, z) in
             enumerate([(-18, -12), (18, -12), (-18, 6), (18, 6), (0, 14), (0, -3)])]
    for i, (x, z) in enumerate([(-18, -12), (18, -12), (-18, 6), (18, 6), (0, 14), (0, -3)]):
        lamps.append(box("Shade%d" % i, [x, 8.75, z], [1.2, 0.2, 0.6], mat([0.9, 0.9, 0.8], None, None, 0.2,
                                                                             emission=[1.0, 0.95, 0.8]), shadows=False))
    kids.append(group("Lamps", lamps))

    bombs = [("TimeBomb1", [-28.5, 0, -3.5], 90), ("TimeBomb2", [0, 0, 16.5], 180), ("TimeBomb3", [29, 0, 6], -90)]
    kids.append(group("Objectives", [inst("objective_time_bomb", n, p, y) for n, p, y in bombs],
                      "Three bombs: at the west end of the lines, between the mixing vessels and in the dispatch bay."))
    mines = [(-30.6, -8.6), (-30.6, 1.8), (-6.5, 13.5), (6.5, 13.8), (25.5, 9.5), (26, 2.5),
             (-12, -3.5), (11, -2.5), (-1.5, 7.5), (18, -15), (-18, 7.5), (15.5, 7.5)]
    kids.append(group("Hazards", [inst("hazard_mine", "Mine%d" % i, [x, 0, z], i * 37) for i, (x, z) in enumerate(mines)],
                      "Mines the bombers left in the aisles and beside each bomb."))

    kids += [start([0, -16]),
             flyover(M, [[0, 7.5, -18], [-16, 6.5, -14], [-26, 5, -6], [-14, 7.5, 6], [0, 7, 9], [16, 6.5, 6],
                         [26, 5, -2], [10, 4, -14], [0, 1.95, -17.5]],
                     [[-10, 1, -4], [-26, 1, -4], [-28, 0.5, -3.5], [-11, 3, 16], [0, 0.6, 16.5], [24, 2, 14],
                      [29, 0.5, 6], [0, 1.5, -4], [0, 1.75, -12]],
                     "Zombies", "The fly-over runs under the roof: down the west filling line to the first bomb, "
                     "across to the mixing vessels and the second, to the dispatch bay and the third, and back."),
             intro_sounds("Intro-only: groans from behind the racks.", [audio("Groans", [0, 2, 12], "zombie_groan", 0.5)])]

    zs = []
    zs += zombie_group("Zombie", (-22, 6.5), [(0, 0), (2, 0.8), (-2, 0.5), (1, -1.2)], (0, -16))
    zs += zombie_group("Zombie", (21, 6.5), [(0, 0), (-2, 0.6), (2, -0.4), (0.5, -1.4)], (0, -16))
    zs += zombie_group("Zombie", (-26, -11), [(0, 0), (2.2, 1), (0.8, -1.8)], (0, -16))
    zs += zombie_group("Zombie", (27, -2), [(0, 0), (-1.5, 1.8), (1.2, -2)], (0, -16))
    zs += zombie_group("Zombie", (-16, 18), [(0, 0), (2, 0.4), (-1.5, 0.5)], (0, -16))
    zs += zombie_group("Zombie", (17, 18.5), [(0, 0), (-2, 0.2), (1.5, -1.2)], (0, -16))
    zs += zombie_group("Zombie", (10, 7), [(0, 0), (-1.8, 0.8), (1.6, -0.5)], (0, -16))
    zs += zombie_group("Zombie", (-10, 7), [(0, 0), (1.8, 0.6), (-1.6, -0.4), (0.4, 1.6), (3.2, -0.8)], (0, -16))
    zs += [inst("soldier", "BombCrew", [27, 0, 9], 230, [{"type": "AI", "standWatch": True}])]
    zs.append(zombie_spawner("DoorWest", [(-30.5, -10, 90), (-30.5, 4, 90)], 12, 2,
                             "The night shift keeps coming in through the west door, two at a time at most."))
    zs.append(zombie_spawner("BayEast", [(30.5, -10, -90), (30.5, 13, -90)], 13, 2,
                             "...and through the dispatch bay in the east."))
    kids.append(group("Zombies", zs, "Shown when the intro ends: knots of the turned night shift behind the racks "
                      "and vessels and at both ends of the lines, one of the bombers' crew by the third bomb; the doors "
                      "let in more.", active=False))
    kids.append(pickups([("aid", 2, -14.5), ("ammo", -2, -14.5), ("aid", -14, -12), ("ammo", 14, -12),
                         ("aid", -2.5, -3), ("ammo", 2.5, 4.8), ("aid", 21, -9.5), ("ammo", -21, -3),
                         ("aid", -2, 11), ("ammo", 27.5, -4)]))
    kids.append(inst("zombie", "FinalZombie", [-8, 0, 18.5], 180, active=False))
    mission_file(13, "Mission 13, Bomb Factory: the filling hall of the Drossel Chemical Works on a bright morning. "
                 "The player starts inside the shut loading door; two filling lines, pallet racks and mixing "
                 "vessels divide the hall; three bombs count down among the mines. Written by "
                 "scripts/mission_places.py.", kids)



# ---- mission 14: the yard below the Drossel cooling towers -----------------------------------

def cooling_pieces():
    shell = mat([0.7, 0.69, 0.65], "Concrete", 0.05, 0.05)
    rings = [(0, 8, 14.0), (8, 8, 12.3), (16, 8, 10.8), (24, 8, 9.8), (32, 7, 9.5), (39, 6, 10.1)]
    parts = [cyl("Ring%d" % i, [0, y, 0], r, h, shell, tag="Stone") for i, (y, h, r) in enumerate(rings)]
    parts.append(cyl("Lip", [0, 44.6, 0], 10.3, 0.6, mat([0.35, 0.34, 0.33], "Concrete", 0.2, 0.05)))
    parts.append(cyl("Throat", [0, 44.9, 0], 9.6, 0.3, mat([0.08, 0.08, 0.08], None, None, 0.0)))
    steam = [mat([0.95, 0.95, 0.95, a], None, None, 0.0) for a in (0.55, 0.4, 0.26, 0.15)]
    for i, (dx, dy, rr) in enumerate([(0, 49, 11), (-9, 55, 13), (-21, 60, 15), (-36, 63, 17)]):
        parts.append(shape("Steam%d" % i, "Sphere", [dx, dy, 0], [rr * 2.2, rr * 1.1, rr * 1.8], steam[i], shadows=False))
    template("level_cooling_tower",
             "A cooling tower 45 m high and 28 m across at its foot, narrowing to a waist: stacked concrete rings, "
             "its steam blown to the west (-x) by the east wind. Backdrop only, with no collider. Root at the "
             "ground centre.", "CoolingTower", parts)
    pipe_cols = [mat([0.75, 0.7, 0.2], "Metal", 0.5, 0.4), mat([0.6, 0.25, 0.15], "Metal", 0.5, 0.4),
                 mat([0.7, 0.72, 0.72], "Metal", 0.5, 0.5)]
    steel = mat([0.3, 0.34, 0.4], "Metal", 0.5, 0.4)
    template("level_cooling_piperack",
             "A 12 m bay of pipe bridge: two steel legs 5.5 m high, a crossbeam and three pipes along x; people "
             "walk underneath. Root at the floor centre.", "PipeRack", [
                 box("LegA", [-5.8, 2.75, 0], [0.4, 5.5, 0.4], steel, tag="Metal", collider=True),
                 box("LegB", [5.8, 2.75, 0], [0.4, 5.5, 0.4], steel, tag="Metal", collider=True),
                 box("BeamA", [-5.8, 5.4, 0], [0.3, 0.3, 3.2], steel),
                 box("BeamB", [5.8, 5.4, 0], [0.3, 0.3, 3.2], steel),
                 cyl("Pipe0", [0, 5.9, -1.0], 0.35, 12, pipe_cols[0], rot=[0, 0, 90]),
                 cyl("Pipe1", [0, 5.9, 0.1], 0.28, 12, pipe_cols[1], rot=[0, 0, 90]),
                 cyl("Pipe2", [0, 6.0, 1.1], 0.45, 12, pipe_cols[2], rot=[0, 0, 90]),
             ])
    tank = mat([0.85, 0.85, 0.8], "Metal", 0.3, 0.45)
    template("level_cooling_tank",
             "A 10 m horizontal chemical tank on concrete saddles, its valve leaking green; it blocks walking and "
             "sight. Root at the floor centre, along x.", "ChemTank", [
                 cyl("Vessel", [0, 2.4, 0], 1.8, 9, tank, rot=[0, 0, 90], tag="Metal"),
                 shape("EndA", "Sphere", [-4.5, 2.4, 0], [1.6, 3.6, 3.6], tank),
                 shape("EndB", "Sphere", [4.5, 2.4, 0], [1.6, 3.6, 3.6], tank),
                 box("SaddleA", [-3, 0.5, 0], [0.8, 1.0, 3.0], mat([0.5, 0.5, 0.48], "Concrete", 0.5, 0.1)),
                 box("SaddleB", [3, 0.5, 0], [0.8, 1.0, 3.0], mat([0.5, 0.5, 0.48], "Concrete", 0.5, 0.1)),
                 box("Band", [0, 2.4, -1.82], [1.2, 1.6, 0.04], mat([0.95, 0.65, 0.05], "Stripes", 2, 0.2)),
                 sphere("Valve", [-4.9, 1.0, -1.0], 0.35, mat([0.3, 0.8, 0.2], None, None, 0.3, emission=[0.2, 0.6, 0.1])),
                 solid("Block", [0, 2.1, 0], [10.5, 4.2, 3.6], "Metal"),
             ])


def mission14():
    M = "Mission14"
    kids = [
        render_settings([0.44, 0.54, 0.68], [0.86, 0.82, 0.62], [0.62, 0.64, 0.6], [0.4, 0.38, 0.3], 0.75,
                        [0.76, 0.75, 0.6], 0.0065, 70),
        sun(42, 48, [1.0, 0.92, 0.72], 1.3),
        ground("Land", [0, 0, 20], [320, 1, 320], mat([0.5, 0.47, 0.38], "Dirt", 0.1, 0.05), "Gravel"),
        ground("Yard", [0, 0.01, 5], [84, 1, 74], mat([0.58, 0.57, 0.53], "Concrete", 0.12, 0.12), "Stone"),
        ground("Road", [0, 0.02, -22], [84, 1, 6], mat([0.22, 0.22, 0.23], "Concrete", 0.2, 0.25), "Stone"),
    ]
    stain = mat([0.32, 0.4, 0.2], None, None, 0.8)
    kids.append(group("Stains", [box("Stain%d" % i, [x, 0.025, z], [w, 0.01, d], stain, shadows=False)
                                 for i, (x, z, w, d) in enumerate([(18, -8, 14, 4), (-6, 8, 10, 3), (-20, 25, 8, 3)])]))
    wall = mat([0.62, 0.6, 0.55], "Concrete", 0.25, 0.1)
    bounds = [box("WallS", [0, 2, -31], [86, 4, 0.6], wall, tag="Stone", collider=True),
              box("WallN", [0, 2, 42], [86, 4, 0.6], wall, tag="Stone", collider=True),
              box("WallW", [-42.5, 2, 5.5], [0.6, 4, 73], wall, tag="Stone", collider=True),
              box("WallE", [42.5, 2, 5.5], [0.6, 4, 73], wall, tag="Stone", collider=True),
              box("GateN", [0, 2.2, 42.05], [10, 4.4, 0.2], mat([0.3, 0.4, 0.35], "Stripes", 1, 0.3)),
              box("GateE", [42.55, 2.2, 22], [0.2, 4.4, 8], mat([0.3, 0.4, 0.35], "Stripes", 1, 0.3))]
    kids.append(group("Boundary", bounds, "The works' concrete wall round the 85 x 73 m yard; the gates are shut."))
    props = [inst("level_cooling_tower", "TowerWest", [-45, 0, 95]),
             inst("level_cooling_tower", "TowerMiddle", [5, 0, 110]),
             inst("level_cooling_tower", "TowerEast", [55, 0, 92])]
    for i, x in enumerate([-30, -18, -6, 6, 18, 30]):
        props.append(inst("level_cooling_piperack", "BridgeEW%d" % i, [x, 0, 12]))
    for i, z in enumerate([-14, -2, 24, 36]):
        props.append(inst("level_cooling_piperack", "BridgeNS%d" % i, [-14, 0, z], 90))
    props += [inst("level_cooling_tank", "TankA", [30, 0, -8]),
              inst("level_cooling_tank", "TankB", [30, 0, 1]),
              inst("level_cooling_tank", "TankC", [-30, 0, 30], 90)]
    brick = mat([0.55, 0.4, 0.32], "Bricks", 0.4, 0.1)
    lit = mat([0.9, 0.85, 0.6], None, None, 0.2, emission=[0.7, 0.6, 0.35])
    props += [box("PumpHouse", [-26, 3, -2], [10, 6, 8], brick, tag="Stone", collider=True),
              box("PumpRoof", [-26, 6.1, -2], [10.6, 0.3, 8.6], mat([0.3, 0.3, 0.32], "Metal", 0.5, 0.3)),
              box("PumpDoor", [-20.97, 1.3, -2], [0.05, 2.6, 2], DARK),
              box("Control", [18, 2.5, 28], [12, 5, 7], mat([0.7, 0.7, 0.66], "Concrete", 0.3, 0.1), tag="Stone",
                  collider=True),
              box("ControlRoof", [18, 5.1, 28], [12.5, 0.3, 7.5], mat([0.3, 0.3, 0.32], "Metal", 0.5, 0.3)),
              box("ControlWindows", [18, 3.2, 24.47], [9, 1.2, 0.05], lit, shadows=False),
              cyl("Stack", [-36, 0, 38], 1.2, 26, mat([0.6, 0.3, 0.25], "Bricks", 0.4, 0.1), tag="Stone", collider=True),
              box("StackBand", [-36, 23, 36.78], [1.0, 1.2, 0.05], mat([0.9, 0.9, 0.9], None, None, 0.2)),
              inst("level_container_orange", "Skip0", [4, 0, -12], 0), inst("level_container", "Skip1", [-4, 0, 26], 90),
              inst("level_pallets", "Pallets0", [8, 0, 30]), inst("level_pallets", "Pallets1", [-34, 0, -20], 20)]
    kids.append(group("Plant", props, "Three cooling towers beyond the north wall, pipe bridges across the yard, the "
                      "leaking chemical tanks to the east, the pump house, the control room and the old chimney."))
    # Wind from the east: the leaks' gas lies west of the tanks, and in the pump house's lee.
    gas = [(22.5, -8), (16.5, -8.5), (22.5, 1.5), (-20, 6), (-6, 20), (-34, 30)]
    hz = [inst("hazard_gas", "Gas%d" % i, [x, 0, z]) for i, (x, z) in enumerate(gas)]
    hz += [inst("hazard_pit", "Sump", [-37, 0, 16], 10), inst("hazard_pit", "Drain", [24, 0, 18], -15)]
    drums = [(-34, -8), (-33.3, -7.6), (-33.8, -8.9), (8, 20), (8.7, 20.4), (34, 12), (34.6, 12.6), (-6, -18), (-5.3, -17.6)]
    hz += [inst("hazard_barrel", "Drum%d" % i, [x, 0, z], i * 29) for i, (x, z) in enumerate(drums)]
    kids.append(group("Hazards", hz, "Gas from the leaking tanks drifts west on the wind (1 hit point every 1.75 s "
                      "inside); two collapsed sumps kill outright; red drums stand in clusters."))
    kids.append(group("Lamps", [inst("level_lamp", "Lamp%d" % i, [x, 0, z], yw) for i, (x, z, yw) in
                                enumerate([(-10, -26, 90), (14, -26, 90), (-30, 18, 0), (30, 24, 180)])]))

    kids += [start([0, -24]),
             flyover(M, [[20, 30, -60], [0, 22, -30], [26, 12, -16], [28, 9, 10], [0, 14, 30], [-28, 12, 24],
                         [-30, 8, -6], [-6, 5, -20], [0, 1.95, -25.5]],
                     [[0, 30, 100], [5, 25, 110], [30, 4, -4], [22, 4, 1], [-45, 40, 95], [-30, 4, 30],
                      [-20, 3, 6], [0, 2.5, 0], [0, 1.9, -14]],
                     "Zombies", "The fly-over: the cooling towers from the road, down over the leaking tanks and "
                     "their gas, across the pipe bridges to the chimney and the pump house, and back to the road."),
             intro_sounds("Intro-only: the hiss of the leaks and groans from the plant.",
                          [audio("Groans", [-6, 2, 30], "zombie_groan", 0.5), audio("Hiss", [26, 2, -4], "fire_crackle", 0.3, pitch=0.5)])]
    zs = []
    zs += zombie_group("Zombie", (25, 9), [(0, 0), (2, 1), (-2, 0.5), (1, -1.5)], (0, -24))
    zs += zombie_group("Zombie", (-28, 12), [(0, 0), (2, 1.2), (-1.5, -1)], (0, -24))
    zs += zombie_group("Zombie", (-12, 30), [(0, 0), (2, 0.8), (-2, 1), (0.5, 2)], (0, -24))
    zs += zombie_group("Zombie", (18, 35), [(0, 0), (-2, 1), (2, 0.5)], (0, -24))
    zs += zombie_group("Zombie", (-30, -14), [(0, 0), (1.5, -1.5), (-1, 1.8)], (0, -24))
    zs.append(zombie_spawner("ZombieSpawner", [(-16, 38, 180), (16, 38, 180)], 9, 3,
                             "The day shift keeps coming through the north gate, three alive at most."))
    zs.append({"name": "HazmatHunters", "comment": "Men in the works' security detail, sent after the player from the east gate.",
               "position": [39, 0, 22], "rotation": [0, -90, 0],
               "components": [{"type": "NPCSpawner", "unlimitedSpawning": False, "NpcsToSpawn": 6, "maxActiveNpcs": 1,
                               "spawnDelay": 25, "huntPlayer": True, "NPCTemplate": "@templates/soldier"}]})
    kids.append(group("Zombies", zs, "Shown when the intro ends: five knots of the turned day shift around the "
                      "yard, more through the north gate, and hunters from the east gate.", active=False))
    kids.append(pickups([("aid", 2, -22), ("ammo", -2, -22), ("aid", -10, -10), ("ammo", 12, -16),
                         ("aid", 6, 8), ("ammo", -22, 18), ("aid", 28, 28), ("ammo", 0, 34), ("aid", -36, -26),
                         ("ammo", 8, -26), ("ammo", -8, -20), ("ammo", 20, -18), ("ammo", -18, -4), ("ammo", 12, 22),
                         ("ammo", -4, 4), ("ammo", 14, 4), ("ammo", -16, -16), ("ammo", 28, 33), ("ammo", -26, 22),
                         ("ammo", 4, 24)]))
    kids.append(inst("zombie", "FinalZombie", [-2, 0, 38], 180, active=False))
    mission_file(14, "Mission 14, Chemical Plant: the yard below the Drossel cooling towers on a hazy afternoon, the "
                 "wind from the east. The player starts on the road inside the south wall; pipe bridges cross the "
                 "yard; gas from the leaking tanks lies west of them; two sumps have fallen in. Written by "
                 "scripts/mission_places.py.", kids)



# ---- mission 15: the cemetery on Hollow Hill at midnight -------------------------------------

def cemetery_pieces():
    stone = [mat([0.52, 0.52, 0.5], "Concrete", 1.2, 0.15), mat([0.42, 0.42, 0.44], "Concrete", 1.2, 0.15),
             mat([0.6, 0.58, 0.52], "Concrete", 1.2, 0.15)]
    earth = mat([0.22, 0.2, 0.16], "Dirt", 0.8, 0.05)
    parts = []
    for i in range(5):
        x = -4.4 + i * 2.2
        h = [0.9, 1.1, 0.75, 1.25, 0.95][i]
        if i == 3:
            parts.append(box("Cross%d" % i, [x, 0.75, 0], [0.16, 1.5, 0.16], stone[i % 3], tag="Stone", collider=True))
            parts.append(box("CrossArm%d" % i, [x, 1.1, 0], [0.7, 0.14, 0.14], stone[i % 3]))
        else:
            parts.append(box("Stone%d" % i, [x, h / 2, 0], [0.7, h, 0.18], stone[i % 3], tag="Stone", collider=True))
            parts.append(shape("Top%d" % i, "Cylinder", [x, h, 0], [0.7, 0.09, 0.18], stone[i % 3], rot=[90, 0, 0]))
        parts.append(box("Mound%d" % i, [x, 0.08, 1.15], [1.0, 0.16, 1.9], earth, shadows=False))
    template("level_cemetery_graverow",
             "A row of five graves 2.2 m apart along x: headstones and a cross facing -z, their mounds behind them "
             "(+z). People walk between the rows. Root at the floor centre of the headstones.", "GraveRow", parts)
    slab = mat([0.5, 0.49, 0.46], "Concrete", 0.8, 0.15)
    template("level_cemetery_tomb",
             "A raised family tomb: a stone chest 2.4 x 1.1 x 1.2 m under a moulded lid. Root at the floor centre.",
             "Tomb", [box("Chest", [0, 0.55, 0], [2.4, 1.1, 1.2], slab, tag="Stone", collider=True),
                      box("Lid", [0, 1.17, 0], [2.6, 0.14, 1.4], mat([0.44, 0.43, 0.4], "Concrete", 0.8, 0.2)),
                      box("Plinth", [0, 0.08, 0], [2.7, 0.16, 1.5], slab)])
    marble = mat([0.68, 0.67, 0.64], "Concrete", 0.4, 0.2)
    template("level_cemetery_mausoleum",
             "A family mausoleum, 7 x 6 m and 4.5 m high, with a portico of four columns and a pediment over its "
             "iron door on the -z side. Root at the floor centre.", "Mausoleum", [
                 box("Body", [0, 2.25, 0.5], [7, 4.5, 5], marble, tag="Stone", collider=True),
                 box("Step", [0, 0.15, -2.6], [7.4, 0.3, 1.6], marble, tag="Stone"),
                 box("Entablature", [0, 4.3, -2.6], [7.2, 0.5, 1.4], marble),
                 box("PedimentL", [-1.9, 5.0, -2.6], [4.2, 0.4, 1.5], marble, rot=[0, 0, 18]),
                 box("PedimentR", [1.9, 5.0, -2.6], [4.2, 0.4, 1.5], marble, rot=[0, 0, -18]),
                 box("Roof", [0, 4.75, 0.5], [7.2, 0.4, 5.2], mat([0.35, 0.36, 0.36], "Concrete", 0.4, 0.2)),
                 cyl("Column0", [-2.8, 0.3, -3.0], 0.25, 3.8, marble),
                 cyl("Column1", [-1.0, 0.3, -3.0], 0.25, 3.8, marble),
                 cyl("Column2", [1.0, 0.3, -3.0], 0.25, 3.8, marble),
                 cyl("Column3", [2.8, 0.3, -3.0], 0.25, 3.8, marble),
                 box("Door", [0, 1.5, -2.02], [1.6, 2.8, 0.06], mat([0.12, 0.13, 0.12], "Metal", 1, 0.5)),
                 box("Name", [0, 3.7, -2.02], [3.0, 0.4, 0.05], mat([0.25, 0.24, 0.22], None, None, 0.2)),
             ])
    brick = mat([0.45, 0.42, 0.4], "Bricks", 0.35, 0.1)
    slate = mat([0.18, 0.19, 0.22], "Planks", 0.6, 0.3)
    glow = mat([1.0, 0.72, 0.35], None, None, 0.2, emission=[1.1, 0.7, 0.3])
    template("level_cemetery_chapel",
             "The cemetery chapel: a 9 x 15 m nave under a slate roof with lit windows, a 17 m bell tower on its "
             "south end with the belfry lit, and a porch on the -z side. Root at the floor centre of the nave.",
             "Chapel", [
                 box("Nave", [0, 3.5, 0], [9, 7, 15], brick, tag="Stone", collider=True),
                 box("RoofW", [-2.6, 8.4, 0], [6.2, 0.35, 15.6], slate, rot=[0, 0, 35]),
                 box("RoofE", [2.6, 8.4, 0], [6.2, 0.35, 15.6], slate, rot=[0, 0, -35]),
                 box("Gable", [0, 8.0, -7.52], [6.5, 2.4, 0.1], brick),
                 box("Tower", [0, 8.5, -9.5], [4.2, 17, 4.2], brick, tag="Stone", collider=True),
                 box("Spire", [0, 18.2, -9.5], [3.0, 2.4, 3.0], slate, rot=[0, 45, 0]),
                 box("SpireTop", [0, 20.0, -9.5], [1.4, 1.6, 1.4], slate, rot=[0, 45, 0]),
                 box("BelfryS", [0, 14.2, -11.62], [1.6, 2.2, 0.05], glow, shadows=False),
                 box("BelfryE", [2.12, 14.2, -9.5], [0.05, 2.2, 1.6], glow, shadows=False),
                 box("BelfryW", [-2.12, 14.2, -9.5], [0.05, 2.2, 1.6], glow, shadows=False),
                 box("WindowW0", [-4.52, 3.5, -3], [0.05, 2.6, 1.0], glow, shadows=False),
                 box("WindowW1", [-4.52, 3.5, 3], [0.05, 2.6, 1.0], glow, shadows=False),
                 box("WindowE0", [4.52, 3.5, -3], [0.05, 2.6, 1.0], glow, shadows=False),
                 box("WindowE1", [4.52, 3.5, 3], [0.05, 2.6, 1.0], glow, shadows=False),
                 box("Porch", [3.6, 1.6, -9.2], [2.4, 3.2, 3.0], brick, tag="Stone", collider=True),
                 box("PorchDoor", [3.6, 1.2, -10.72], [1.2, 2.4, 0.05], mat([0.2, 0.12, 0.08], "Planks", 2, 0.2)),
                 light("BellLight", [0, 14.0, -9.5], [1.0, 0.7, 0.35], 1.2, 14),
             ])


# The side of the square hilltop of mission 15 (centred on z = 6), walled round its edge.
HILL = 76


def mission15():
    M = "Mission15"
    kids = [
        render_settings([0.02, 0.03, 0.08], [0.1, 0.12, 0.22], [0.3, 0.36, 0.55], [0.12, 0.11, 0.12], 0.62,
                        [0.07, 0.08, 0.13], 0.016, 50),
        sun(32, 150, [0.6, 0.68, 0.95], 0.45),
        ground("Valley", [0, -7, 20], [420, 1, 420], mat([0.12, 0.16, 0.1], "Grass", 0.05, 0.05), "Grass"),
        ground("Hill", [0, 0, 6], [HILL, 7, HILL], mat([0.2, 0.26, 0.16], "Grass", 0.15, 0.05), "Grass"),
        ground("PathNS", [0, 0.02, 4], [3.2, 1, 66], mat([0.4, 0.38, 0.34], "Dirt", 0.4, 0.05), "Gravel"),
        ground("PathEW", [0, 0.02, 6], [64, 1, 3.0], mat([0.4, 0.38, 0.34], "Dirt", 0.4, 0.05), "Gravel"),
        sphere("Moon", [-120, 140, -190], 9, mat([0.9, 0.92, 1.0], None, None, 0.0, emission=[1.2, 1.25, 1.4], unlit=True),
               shadows=False),
    ]
    wallm = mat([0.36, 0.35, 0.33], "Concrete", 0.5, 0.1)
    rail = mat([0.08, 0.08, 0.09], "Metal", 1, 0.5)
    bounds = [box("WallS_W", [-20.8, 1.3, -31], [34.4, 2.6, 0.6], wallm, tag="Stone", collider=True),
              box("WallS_E", [20.8, 1.3, -31], [34.4, 2.6, 0.6], wallm, tag="Stone", collider=True),
              box("WallN", [0, 1.3, 43], [76, 2.6, 0.6], wallm, tag="Stone", collider=True),
              box("WallW", [-37.7, 1.3, 6], [0.6, 2.6, 74], wallm, tag="Stone", collider=True),
              box("WallE", [37.7, 1.3, 6], [0.6, 2.6, 74], wallm, tag="Stone", collider=True),
              box("RailS", [0, 3.1, -31], [76, 0.06, 0.06], rail), box("RailN", [0, 3.1, 43], [76, 0.06, 0.06], rail),
              box("RailW", [-37.7, 3.1, 6], [0.06, 0.06, 74], rail), box("RailE", [37.7, 3.1, 6], [0.06, 0.06, 74], rail),
              box("GatePostW", [-3.4, 1.6, -31], [0.8, 3.2, 0.8], wallm, tag="Stone", collider=True),
              box("GatePostE", [3.4, 1.6, -31], [0.8, 3.2, 0.8], wallm, tag="Stone", collider=True),
              box("LychRoofW", [-1.7, 3.8, -31], [4.0, 0.2, 2.2], mat([0.25, 0.16, 0.1], "Planks", 1, 0.2), rot=[0, 0, 25]),
              box("LychRoofE", [1.7, 3.8, -31], [4.0, 0.2, 2.2], mat([0.25, 0.16, 0.1], "Planks", 1, 0.2), rot=[0, 0, -25]),
              box("Gate", [0, 1.1, -31.4], [6, 2.2, 0.08], mat([0.1, 0.1, 0.1, 0.8], "Stripes", 4, 0.5)),
              solid("GateBlock", [0, 1.5, -31.2], [6, 3.0, 0.5], "Metal")]
    for i in range(19):
        x = -36 + i * 4
        bounds.append(box("RailPostS%d" % i, [x, 2.9, -31], [0.05, 0.5, 0.05], rail, shadows=False))
        bounds.append(box("RailPostN%d" % i, [x, 2.9, 43], [0.05, 0.5, 0.05], rail, shadows=False))
    kids.append(group("Boundary", bounds, "The churchyard wall with its railings round the hilltop; the lych-gate "
                      "behind the start is shut."))
    graves = []
    rows = [(-24, -22), (-24, -14), (-24, 12), (-24, 20), (-24, 28), (-12, -22), (-12, -14), (-12, 14), (-12, 22),
            (14, -22), (14, -14), (14, 12), (26, -22), (26, -14), (26, 18), (26, 26), (14, 30), (-24, 36)]
    for i, (x, z) in enumerate(rows):
        graves.append(inst("level_cemetery_graverow", "Row%d" % i, [x, 0, z], 0))
    tombs = [(-8, -4), (8, -4), (-30, 0), (30, 2), (-18, 0), (20, -4), (8, 22), (-6, 30)]
    for i, (x, z) in enumerate(tombs):
        graves.append(inst("level_cemetery_tomb", "Tomb%d" % i, [x, 0, z], (i % 2) * 90))
    graves += [inst("level_cemetery_mausoleum", "Mausoleum", [-18, 0, 30], 0),
               inst("level_cemetery_mausoleum", "Vault", [22, 0, 6], -90),
               inst("level_cemetery_chapel", "Chapel", [6, 0, 36], 90)]
    pit = mat([0.03, 0.03, 0.03], None, None, 0.0)
    graves += [box("OpenGrave0", [-30, 0.03, -6], [1.2, 0.02, 2.2], pit, shadows=False),
               box("OpenGrave1", [31, 0.03, 32], [1.2, 0.02, 2.2], pit, shadows=False),
               box("Spoil0", [-28.6, 0.2, -6], [0.9, 0.4, 2.0], mat([0.24, 0.2, 0.15], "Dirt", 0.8, 0.05)),
               box("Spoil1", [32.4, 0.2, 32], [0.9, 0.4, 2.0], mat([0.24, 0.2, 0.15], "Dirt", 0.8, 0.05))]
    for i, (x, z) in enumerate([(-34, -26), (34, -26), (-32, 40), (-2, 14), (32, -4), (-34, 18)]):
        graves.append(inst("demo_tree", "Yew%d" % i, [x, 0, z], i * 47, scale=[1.6, 1.4, 1.6]))
    kids.append(group("Graves", graves, "Rows of graves either side of the gravel paths, tombs, the mausoleum and the "
                      "vault, the chapel with its bell tower on the north side, yews and two open graves."))
    town = []
    for i in range(26):
        a = -2.2 + i * 0.17
        d = 110 + (i * 37) % 60
        x, z = math.sin(a) * d, math.cos(a) * d - 20
        if z > -40:
            continue
        town.append(box("Window%d" % i, [x, -5.5 + (i % 3) * 1.5, z], [2, 1.2, 2],
                        mat([1, 0.75, 0.4], None, None, 0.2, emission=[1.4, 0.9, 0.4], unlit=True), shadows=False))
    kids.append(group("Town", town, "The lit windows of Old Town Varrow in the valley below the hill."))
    lamp_posts = [(-2.6, -24), (2.6, -8), (-2.6, 8), (12, 8.6), (-14, 3.4), (2.6, 24), (26, 8.6), (-28, 8.6)]
    lamps = []
    for i, (x, z) in enumerate(lamp_posts):
        lamps.append(box("LanternPost%d" % i, [x, 1.1, z], [0.1, 2.2, 0.1], rail))
        lamps.append(box("Lantern%d" % i, [x, 2.35, z], [0.3, 0.4, 0.3], glow := mat([1, 0.7, 0.35], None, None, 0.2,
                                                                                      emission=[1.6, 1.0, 0.4])))
        lamps.append(light("Light%d" % i, [x, 2.3, z], [1.0, 0.66, 0.32], 1.5, 11))
    kids.append(group("Lanterns", lamps))

    # The ambush: five wait behind the mausoleum until the player comes to the crossing; the supply
    # crate by the chapel porch hides four more.
    ambushers = zombie_group("Ambusher", (-18, 36.5), [(-2, 0), (0, 0.6), (2, 0), (-1, 1.8), (1.2, 1.8)], (0, 6))
    trapped = zombie_group("Trapped", (12, 28), [(0, 0), (1.5, 0.6), (-1.5, 0.6), (0, 1.8)], (2, 24))
    hz = [group("Ambushers", ambushers, active=False), group("Trapped", trapped, active=False),
          inst("ambush_trigger", "Ambush", [0, 0, 6], 0,
               [{"type": "MonsterTrigger", "npcsToTrigger": ["/%s/Hazards/Ambushers" % M]}]),
          inst("item_trap", "TrapCrate", [2.2, 0, 26], 90,
               [{"type": "MonsterItemTrap", "npcsToTrigger": ["/%s/Hazards/Trapped" % M]}])]
    kids.append(group("Hazards", hz, "The cemetery's traps: crossing the middle of the paths raises five behind the "
                      "mausoleum; opening the supply crate on the path by the chapel lets out four more."))

    kids += [start([0, -28]),
             flyover(M, [[0, 26, -70], [0, 14, -36], [-24, 9, -24], [-30, 7, 14], [-14, 9, 40], [14, 16, 44],
                         [30, 8, 20], [10, 4, -18], [0, 1.95, -29.5]],
                     [[0, 10, 20], [0, 2, 0], [-12, 1, -10], [-18, 2, 30], [6, 14, 27], [0, 2, 6],
                      [22, 2, 6], [0, 1.6, -14], [0, 1.75, -18]],
                     "Zombies", "The fly-over: up the hill to the lych-gate under the moon, over the graves to the "
                     "mausoleum, round the lit bell tower and the vault, and down to the gate."),
             intro_sounds("Intro-only: groans among the graves.", [audio("Groans", [-10, 2, 20], "zombie_groan", 0.6)])]
    zs = []
    zs += zombie_group("Zombie", (-24, -18), [(-3, 0), (0, 0.3), (3, 0), (1.5, 0.5)], (0, -28))
    zs += zombie_group("Zombie", (14, -18), [(-3, 0), (0, 0.2), (3, 0.1), (-1.5, 0.4), (1.5, -0.4)], (0, -28))
    zs += zombie_group("Zombie", (-24, 16), [(-3, 0), (0, 0.3), (3, 0), (0, 4)], (0, -28))
    zs += zombie_group("Zombie", (26, 22), [(-3, 0), (0, 0.4), (3, 0), (1.5, -4)], (0, -28))
    zs += zombie_group("Zombie", (-12, 18), [(-2, 0), (1, 0.3), (3, -0.2)], (0, -28))
    zs += zombie_group("Zombie", (30, -6), [(0, 0), (1.8, 1.5), (-1.5, 2), (0.5, -2.2)], (0, -28))
    zs += zombie_group("Zombie", (-31, 33), [(0, 0), (-2.5, 0.6), (2.5, -0.4), (0, 2)], (0, -28))
    zs.append(zombie_spawner("OpenGraves", [(-30, -4, 90), (30, 30, -90)], 8, 3,
                             "The open graves keep giving up their dead, three about at most."))
    kids.append(group("Zombies", zs, "Shown when the intro ends: seven knots of the dead among the graves, out of "
                      "sight of the gate, more from the open graves.", active=False))
    kids.append(pickups([("aid", 1.5, -26), ("ammo", -1.5, -26), ("ammo", -6, -9), ("aid", 6, -9),
                         ("ammo", -20, 8.2), ("aid", 18, 3.8), ("ammo", 6, 20), ("aid", -8, 24), ("ammo", 28, -10),
                         ("aid", -30, 4), ("ammo", -8, 40), ("ammo", 1.6, -17), ("ammo", -1.6, 2), ("ammo", 10, 4.4),
                         ("ammo", -12, 7.6), ("ammo", 1.6, 14), ("ammo", 20, 24), ("ammo", -18, -18), ("ammo", 19, -18),
                         ("ammo", -31, 24), ("ammo", 31, 12)]))
    kids.append(inst("zombie", "FinalZombie", [9.6, 0, 26.8], 180, active=False))
    mission_file(15, "Mission 15, Night Cemetery: St. Aldric's churchyard on Hollow Hill at midnight, the town's "
                 "lights below. The player starts inside the lych-gate; gravel paths cross between rows of graves, "
                 "tombs, a mausoleum, a vault and the chapel with its lit bell tower; the dead wait in knots among "
                 "the graves. Written by scripts/mission_places.py.", kids,
                 # Only the hilltop inside the wall is walked: the valley round it is a horizon, not baked.
                 nav_box=([-HILL / 2, -1, 6 - HILL / 2], [HILL / 2, 30, 6 + HILL / 2]))


MISSIONS = {12: (airfield_pieces, mission12), 13: (chemworks_pieces, mission13), 14: (cooling_pieces, mission14), 15: (cemetery_pieces, mission15)}

if __name__ == "__main__":
    wanted = [int(a) for a in sys.argv[1:]] or sorted(MISSIONS)
    for m in wanted:
        pieces, build = MISSIONS[m]
        pieces()
        build()
        print("wrote mission %d" % m)
