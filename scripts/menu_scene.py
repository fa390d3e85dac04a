#!/usr/bin/env python3
"""Writes content/scenes/menu.json, the main menu scene.

The menu repeats a few shapes many times (twenty mission cards, seven weapon cards, a hundred quest
rows, a button in every panel), so its JSON is written by this script: edit the script and run it
again (`scripts/menu_scene.py`), then `build/torvane check-content`. `scripts/menu_scene.py FILE`
writes the scene to FILE instead; the suite's menu_scene_test compares that with the committed
scene, so a hand edit of the scene fails the suite. The weapon models of the store are copied from
the weapon templates' "Model" trees (without their muzzle effects and clips), so the store always
shows the weapons the missions use, and the weapon cards' prices are the catalogue's.

Canvas units are 1280 x 720 with y running down (see src/platform/ui/UIRect.h).
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

WEAPON_LAYER = 8  # drawn only by the store's model camera
MISSIONS = 20
QUESTS = 100  # the quest catalogue's hundred quests, one row each
QUESTS_PER_PAGE = 10

# Colours of the menu: a dark steel interface with the dusk's orange as its accent.
INK = "#F2E9DCFF"
DIM_INK = "#B9B2A8FF"
ACCENT = "#E8772EFF"
ACCENT_DARK = "#B4551CFF"
PANEL = "#14171CE6"
PANEL_LIGHT = "#232830F0"
GOOD = "#3FA85CFF"
BLUE = "#2F6FDBFF"
BAD = "#C23A2EFF"
GOLD = "#F2C14EFF"


# ---- building blocks -----------------------------------------------------------------------

def node(name, components=None, children=None, active=True, **extra):
    n = {"name": name}
    if not active:
        n["active"] = False
    n.update(extra)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def rect(pos, size, anchor=(0, 0), pivot=(0, 0)):
    """A rectangle placed from its parent's anchor point (fractions) by pos, sized in units."""
    return {"type": "UIRect", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def fill():
    return {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
            "anchoredPosition": [0, 0]}


def text(t, size=24, align="middleLeft", color=INK, wrap=False):
    c = {"type": "UIText", "text": t, "fontSize": size, "alignment": align}
    if color is not None:
        c["color"] = color
    if wrap:
        c["wrap"] = True
    return c


def image(sprite="rect", color="#FFFFFFFF", raycast=False):
    return {"type": "UIImage", "sprite": sprite, "color": color, "raycastTarget": raycast}


def call(target, op, arg=None):
    b = {"target": target, "call": op}
    if arg is not None:
        b["argument"] = str(arg)
    return b


def button(calls, color=PANEL_LIGHT, sprite="rounded"):
    return {"type": "UIButton", "onClick": calls, "sprite": sprite, "normalColor": color,
            "pressedColor": "#FFFFFF55"}


def label(name, t, pos, size, font=24, align="middleLeft", color=INK, anchor=(0, 0), pivot=(0, 0), **kw):
    return node(name, [rect(pos, size, anchor, pivot), text(t, font, align, color, kw.get("wrap", False))])


def icon(name, sprite, pos, size, color, anchor=(0, 0), pivot=(0, 0)):
    return node(name, [rect(pos, size, anchor, pivot), image(sprite, color)])


def text_button(name, caption, pos, size, calls, color=PANEL_LIGHT, font=24, anchor=(0, 0), pivot=(0, 0),
                children=None, active=True):
    kids = [node("Label", [fill(), text(caption, font, "middleCenter")])] + (children or [])
    return node(name, [rect(pos, size, anchor, pivot), button(calls, color)], kids, active=active)


def panel_animator(side="right", motion="slide", duration=0.35):
    return {"type": "PanelAnimator", "motion": motion, "from": side, "duration": duration}


def pulse():
    return {"type": "PanelAnimator", "motion": "scale", "duration": 0.25, "deactivateOnOut": False}


def balance(name, sprite, color, pos, label_name, anchor=(1, 0), extra=None):
    """An icon and a number: a balance in a panel's top bar."""
    comps = [rect((0, 0), (150, 40), (0, 0), (0, 0)), text("0", 28, "middleLeft", INK)]
    if extra:
        comps.append(extra)
    return node(name, [rect(pos, (200, 44), anchor, (1, 0))], [
        icon("Icon", sprite, (0, 4), (36, 36), color),
        node(label_name, [rect((46, 2), (150, 40))] + comps[1:]),
    ])


# The offers' cards, the reward window and the quest pager write their rectangles, images and
# buttons with these (pivot at the anchor, the centre's pivot being the default), so the scene
# file keeps the shape they were first laid out in.
def place(pos, size, anchor=(0, 0)):
    r = {"type": "UIRect", "anchorMin": list(anchor), "anchorMax": list(anchor), "sizeDelta": list(size),
         "anchoredPosition": list(pos)}
    if tuple(anchor) != (0.5, 0.5):
        r["pivot"] = list(anchor)
    return r


def picture(sprite, color):
    return {"type": "UIImage", "sprite": sprite, "raycastTarget": False, "color": color}


def press(calls, color):
    return {"type": "UIButton", "onClick": calls, "sprite": "rounded", "pressedColor": "#FFFFFF55",
            "normalColor": color}


def caption_button(name, caption, rect_, calls, color, font):
    return node(name, [rect_, press(calls, color)],
                [node("Label", [fill(), text(caption, font, "middleCenter", None)])])


MM = "/MM_Manager"
NAV = "/MM_Manager"  # MM_Animation and Loading sit on the same object
QUEST_LIST = "/Menu_main/Quest/QuestList"  # Quest and QuestPages
VIDEOS = "/VideoOffers"  # Wachteep: the video requests and the quit, through the host


def back_button(calls):
    return text_button("Back", "BACK", (30, 24), (140, 52), calls, PANEL_LIGHT, 22)


def title(t):
    return label("Title", t, (190, 22), (600, 56), 44, "middleLeft", INK)


def full_panel(name, side, children, active=False, backdrop=PANEL):
    return node(name, [fill(), panel_animator(side)],
                [node("Backdrop", [fill(), image("rect", backdrop, raycast=True)])] + children, active=active)


def modal(name, width, height, children):
    """A centred dialog over a dim layer that takes every press outside it."""
    return node(name, [fill()], [
        node("Dim", [fill(), image("rect", "#000000A8", raycast=True)]),
        node("Panel", [rect((0, 0), (width, height), (0.5, 0.5), (0.5, 0.5)), image("panel", "#1E232BF8", raycast=True)],
             children),
    ], active=False)


def yes_no(yes_calls, no_calls, y, yes="YES", no="NO"):
    return [
        text_button("Yes", yes, (-150, y), (200, 56), yes_calls, GOOD, 24, (0.5, 0), (0.5, 0)),
        text_button("No", no, (150, y), (200, 56), no_calls, PANEL_LIGHT, 24, (0.5, 0), (0.5, 0)),
    ]


# ---- the main panel ------------------------------------------------------------------------

def main_menu():
    nav = lambda op: call(NAV, "MM_Animation." + op)
    mm = lambda op, arg=None: call(MM, "MM_manager." + op, arg)
    items = [
        ("Play", "PLAY", [nav("MenuToLevelSelection")], ACCENT),
        ("Weapons", "ARMORY", [nav("MenuToShop"), mm("Open_Waapon")], PANEL_LIGHT),
        ("Quests", "QUESTS", [nav("MenuToQuest"), mm("ResetDoler"), call(QUEST_LIST, "Quest.resetQuest"),
                              call(QUEST_LIST, "QuestPages.FirstPage")], PANEL_LIGHT),
        ("Offers", "OFFERS", [nav("MenuToStore"), mm("ResetDoler")], PANEL_LIGHT),
        ("Statistics", "STATISTICS", [nav("MenuToScore"), mm("MenuToScore")], PANEL_LIGHT),
        ("Settings", "SETTINGS", [nav("MenuToSetting")], PANEL_LIGHT),
        ("Exit", "EXIT", [nav("ShowExitWindow")], PANEL_LIGHT),
    ]
    buttons = []
    y = 250
    for name, caption, calls, color in items:
        h = 64 if name == "Play" else 52
        kids = None
        if name == "Quests":
            kids = [node("Badge", [rect((-14, 10), (34, 34), (1, 0), (1, 0)), image("circle", ACCENT)], [
                node("TextTotalQuest", [fill(), text("0", 18, "middleCenter")])])]
        buttons.append(text_button(name, caption, (60, y), (320, h), calls, color, 30 if name == "Play" else 24,
                                   children=kids))
        y += h + 12
    return node("MainMenu", [fill(), panel_animator("left")], [
        node("Shade", [rect((0, 0), (460, 720)), image("rect", "#0B0D1199")]),
        label("Title", "TORVANE", (56, 48), (640, 110), 104, "middleLeft", INK),
        label("Subtitle", "THE DEAD KEEP WALKING", (62, 152), (600, 34), 22, "middleLeft", ACCENT),
        icon("Fire", "triangle", (62, 196), (320, 4), ACCENT_DARK),
        node("Balances", [rect((-30, 24), (420, 50), (1, 0), (1, 0)), image("panel", "#0B0D11B0")], [
            node("Cash", [rect((20, 5), (190, 40))], [
                icon("Coin", "coin", (0, 2), (36, 36), GOLD),
                node("TxtCash", [rect((46, 0), (140, 40)), text("0", 28)])]),
            node("Medal", [rect((215, 5), (190, 40))], [
                icon("MedalIcon", "medal", (0, 2), (36, 36), "#E8C46AFF"),
                node("TxtMedal", [rect((46, 0), (140, 40)), text("0", 28)])]),
        ]),
        label("Hint", "Esc: back", (-30, -24), (300, 30), 18, "middleRight", DIM_INK, (1, 1), (1, 1)),
    ] + buttons)


# ---- level selection -----------------------------------------------------------------------

def mission_card(i):
    n = i + 1
    col, row = i % 5, i // 5
    x, y = 40 + col * 244, 110 + row * 148
    calls = [call(MM, "MM_manager.OpenLevel", n), call(NAV, "Loading.LoadLevel", n)]
    return node(f"Card{n:02d}", [rect((x, y), (230, 136)), button(calls, "#232830F2")], [
        label("Number", f"{n:02d}", (12, 8), (60, 34), 30, "middleLeft", ACCENT),
        node("Stars", [rect((-12, 10), (30, 30), (1, 0), (1, 0)), image("star", GOLD)]),
        label("LevelName", "", (12, 42), (206, 28), 21, "middleLeft", INK),
        node("TargetTask", [rect((12, 70), (206, 44)), text("", 15, "upperLeft", DIM_INK, True)]),
        node("Slider", [rect((12, -10), (206, 10), (0, 1), (0, 1)),
                        {"type": "UISlider", "minValue": 0, "maxValue": 1, "value": 0, "interactable": False,
                         "showHandle": False, "fillColor": ACCENT}], active=False),
        node("Lock", [fill(), image("rounded", "#0A0B0ECC", raycast=True)], [
            icon("Padlock", "lock", (-14, -14), (34, 34), "#9EA3ABFF", (1, 1), (1, 1))]),
    ])


def level_selection():
    nav = lambda op: call(NAV, "MM_Animation." + op)
    return full_panel("LevelSelection", "right", [
        back_button([nav("LevelSelectionToMenu")]),
        title("SELECT MISSION"),
    ] + [mission_card(i) for i in range(MISSIONS)])


# ---- the weapon store and the item shop ----------------------------------------------------

def stat_row(name, caption, y, prefix):
    """A stat: the maximum bar behind, the current value in front."""
    bar = lambda n, colour, bg: node(n, [rect((0, 30), (330, 14)),
                                         {"type": "UISlider", "minValue": 0, "maxValue": 100, "value": 0,
                                          "interactable": False, "showHandle": False, "fillColor": colour,
                                          "backgroundColor": bg}])
    return node(name, [rect((0, y), (330, 50))], [
        label("Caption", caption, (0, 0), (330, 26), 19, "middleLeft", DIM_INK),
        bar(prefix + "Upg", "#E8772E66", "#0B0D11D0"),
        bar(prefix, ACCENT, "#00000000"),
    ])


def weapon_card(i, w):
    y = 100 + i * 62
    cash = w["currency"] == "cash"
    return node(f"Gun{i}", [rect((30, y), (270, 54)), button([call(MM, "MM_manager.SelectGun", i)], "#232830F2")], [
        label("Name", w["GunName"], (14, 0), (150, 54), 22, "middleLeft", INK),
        node("primary", [rect((-46, 8), (18, 18), (1, 0), (1, 0)), image("circle", GOOD)],
             [node("P", [fill(), text("P", 13, "middleCenter")])], active=False),
        node("secondary", [rect((-22, 8), (18, 18), (1, 0), (1, 0)), image("circle", BLUE)],
             [node("S", [fill(), text("S", 13, "middleCenter")])], active=False),
        node("price", [rect((-10, 22), (110, 28), (1, 0), (1, 0))], [
            icon("Currency", "coin" if cash else "medal", (0, 3), (22, 22), GOLD if cash else "#E8C46AFF"),
            node("Text", [rect((28, 0), (80, 28)), text(str(w["price"]), 20, "middleLeft", INK)])]),
        node("lock", [rect((-118, 14), (26, 26), (1, 0), (1, 0)), image("lock", "#9EA3ABFF")]),
    ])


def item_card(name, caption, sprite, y, arg):
    return node(name, [rect((30, y), (270, 54)), button([call(MM, "MM_manager.openOtherItem", arg)], "#2A2420F2")], [
        icon("Icon", sprite, (14, 11), (32, 32), ACCENT),
        label("Name", caption, (58, 0), (200, 54), 22, "middleLeft", INK),
    ])


def level_markers():
    markers = []
    for lvl in range(5):
        pips = [icon(f"Pip{k}", "diamond", (150 + k * 30, 6), (22, 22), ACCENT if k < lvl else "#3A3F48FF")
                for k in range(4)]
        markers.append(node(f"Level{lvl}", [rect((0, 0), (300, 34))],
                            [label("Text", f"LEVEL {lvl}", (0, 0), (140, 34), 22, "middleLeft", INK)] + pips,
                            active=False))
    return node("Levels", [rect((320, 560), (300, 34))], markers)


def money_window():
    msgs = {
        "Cash": "Not enough cash. Watch a video for free cash, or play a mission to earn more.",
        "Medal": "Not enough medals. Complete quests or watch a video to earn medals.",
        "Grenade": "Not enough cash for a grenade. Watch a video for a free one.",
        "Armor": "Not enough cash for body armour. Watch a video for a free one.",
        "Cash_withoutnet": "Not enough cash. Play a mission to earn more.",
        "Medal_withoutnet": "Not enough medals. Complete quests to earn medals.",
        "Grenade_withoutnet": "Not enough cash for a grenade. Play a mission to earn more.",
        "Armor_withoutnet": "Not enough cash for body armour. Play a mission to earn more.",
    }
    kids = [label("Title", "NOT ENOUGH", (0, 24), (520, 50), 34, "middleCenter", ACCENT, (0.5, 0), (0.5, 0))]
    kids += [node(k, [rect((0, 96), (500, 110), (0.5, 0), (0.5, 0)), text(v, 22, "middleCenter", INK, True)],
                  active=False) for k, v in msgs.items()]
    kids.append(text_button("Ok", "OK", (-120, -28), (200, 56), [call(MM, "MM_manager.CloseDialogs")], PANEL_LIGHT,
                            24, (0.5, 1), (0.5, 1)))
    # To the offers panel, where videos pay balances (the host bridge fills it).
    kids.append(text_button("Offers", "OFFERS", (120, -28), (200, 56),
                            [call(MM, "MM_manager.CloseDialogs"), call(MM, "MM_manager.ShoptoStores"),
                             call(NAV, "MM_Animation.ShopToStore")], BLUE, 24, (0.5, 1), (0.5, 1)))
    return modal("LOfMondy", 560, 320, kids)


def buy_weapon_dialog():
    return modal("SWantoBuyGun", 560, 320, [
        label("Title", "BUY THIS WEAPON?", (0, 28), (520, 50), 32, "middleCenter", INK, (0.5, 0), (0.5, 0)),
        text_button("ADS", "WATCH A VIDEO INSTEAD", (0, 100), (360, 52), [], BLUE, 20, (0.5, 0), (0.5, 0),
                    children=[icon("icon", "play", (12, 12), (28, 28), "#FFFFFFFF")]),
    ] + yes_no([call(MM, "MM_manager.YesBuyGun")], [call(MM, "MM_manager.CloseDialogs")], 220))


def upgrade_dialog():
    rows = []
    for k, (caption, stat) in enumerate([("RANGE", "Range"), ("DAMAGE", "Damage"), ("ACCURACY", "Accuracy")]):
        mk = lambda n, colour, bg: node(n, [rect((0, 28), (440, 16)),
                                            {"type": "UISlider", "minValue": 0, "maxValue": 100, "value": 0,
                                             "interactable": False, "showHandle": False, "fillColor": colour,
                                             "backgroundColor": bg}])
        rows.append(node(stat, [rect((0, 88 + k * 60), (440, 50), (0.5, 0), (0.5, 0))], [
            label("Caption", caption, (0, 0), (440, 24), 18, "middleLeft", DIM_INK),
            mk("slBUpg" + stat, "#E8772E40", "#0B0D11D0"),
            mk("slBPlus" + stat, GOOD, "#00000000"),
            mk("slB" + stat, ACCENT, "#00000000"),
        ]))
    return modal("SWantoUpgradeGun", 560, 380, [
        label("Title", "UPGRADE THIS WEAPON?", (0, 24), (520, 50), 30, "middleCenter", INK, (0.5, 0), (0.5, 0)),
    ] + rows + yes_no([call(MM, "MM_manager.YesUpdrage", 1)], [call(MM, "MM_manager.CloseDialogs")], 292))


def buy_item_dialog():
    msgs = {"Grenade": "Buy one grenade for 100 cash?", "Armor": "Buy one body armour for 100 cash?",
            "Grenade_withoutnet": "Buy one grenade for 100 cash?",
            "Armor_withoutnet": "Buy one body armour for 100 cash?"}
    kids = [node(k, [rect((0, 50), (500, 90), (0.5, 0), (0.5, 0)), text(v, 26, "middleCenter", INK, True)],
                 active=False) for k, v in msgs.items()]
    return modal("SWantoBuyOtherItem", 560, 280, kids + yes_no(
        [call(MM, "MM_manager.YesBuyOtherItem")], [call(MM, "MM_manager.CloseDialogs")], 180))


def upgrade_item_dialog():
    return modal("SWantoUpgradeItem", 560, 320, [
        label("Title", "UPGRADE FOR MEDALS?", (0, 28), (520, 50), 30, "middleCenter", INK, (0.5, 0), (0.5, 0)),
        text_button("ADS", "WATCH A VIDEO INSTEAD", (0, 100), (360, 52), [], BLUE, 20, (0.5, 0), (0.5, 0),
                    active=False),
        label("ADS_withoutnet", "Videos need a network connection.", (0, 100), (440, 52), 20, "middleCenter",
              DIM_INK, (0.5, 0), (0.5, 0)),
    ] + yes_no([call(MM, "MM_manager.YesUpgradeItem")], [call(MM, "MM_manager.CloseDialogs")], 220))


def shop(store):
    nav = lambda op: call(NAV, "MM_Animation." + op)
    mm = lambda op, arg=None: call(MM, "MM_manager." + op, arg)
    cards = [weapon_card(i, w) for i, w in enumerate(store)]
    y_items = 100 + len(store) * 62 + 14
    top = [
        back_button([mm("ShoptoMenu"), nav("ShopToMenu")]),
        title("ARMORY"),
        node("TopBalances", [rect((-24, 20), (760, 56), (1, 0), (1, 0))], [
            balance("Cash", "coin", GOLD, (-560, 6), "TxtTotalDaller", (1, 0), pulse()),
            balance("Medal", "medal", "#E8C46AFF", (-380, 6), "TxtTotalMedal", (1, 0), pulse()),
            balance("Grenades", "grenade", ACCENT, (-200, 6), "TxtTotalGarnade"),
            balance("Armor", "shield", "#8FB3E6FF", (-20, 6), "TxtTotalArmor"),
        ]),
    ]
    view = [
        # The model camera draws the weapon inside this frame (see StoreCamera's viewport).
        label("TxtGunName", "SNIPER", (330, 108), (540, 44), 34, "middleLeft", INK),
        node("CGarnade", [rect((600, 330), (200, 200), (0, 0), (0.5, 0.5)), image("grenade", ACCENT)], active=False),
        node("CArmor", [rect((600, 330), (200, 200), (0, 0), (0.5, 0.5)), image("shield", "#8FB3E6FF")], active=False),
        level_markers(),
        node("CSliders", [rect((910, 110), (330, 180))], [
            stat_row("Range", "RANGE", 0, "slRange"),
            stat_row("Damage", "DAMAGE", 60, "slDamage"),
            stat_row("Accuracy", "ACCURACY", 120, "slAccuracy"),
        ]),
    ]
    guns = node("BtnGuns", [rect((910, 330), (330, 330))], [
        node("Buy", [rect((0, 0), (330, 64)), button([mm("Buy_Gun")], ACCENT)], [
            label("Caption", "BUY", (18, 0), (120, 64), 28, "middleLeft", INK),
            node("CDoller", [rect((-16, 12), (150, 40), (1, 0), (1, 0))], [
                icon("Coin", "coin", (0, 4), (32, 32), GOLD),
                node("txtCDollerBuy", [rect((40, 0), (110, 40)), text("0", 26)])]),
            node("CMedal", [rect((-16, 12), (150, 40), (1, 0), (1, 0))], [
                icon("MedalIcon", "medal", (0, 4), (32, 32), "#E8C46AFF"),
                node("TxtCMedalUpgrade", [rect((40, 0), (110, 40)), text("0", 26)])], active=False),
        ], active=False),
        node("upgrade", [rect((0, 0), (330, 64)), button([mm("WeaponUpgrade", 1)], BLUE)], [
            label("Caption", "UPGRADE", (18, 0), (160, 64), 26, "middleLeft", INK),
            icon("Coin", "coin", (190, 16), (32, 32), GOLD),
            node("CTxtupgradePrice", [rect((230, 0), (100, 64)), text("0", 26)]),
        ]),
        node("primary", [rect((0, 80), (160, 56)), image("rounded", "#3A3F48FF", raycast=True),
                         {"type": "UIButton", "onClick": [mm("Primary")], "background": False}],
             [node("Label", [fill(), text("PRIMARY", 22, "middleCenter")])]),
        node("secondary", [rect((170, 80), (160, 56)), image("rounded", "#3A3F48FF", raycast=True),
                           {"type": "UIButton", "onClick": [mm("Secondary")], "background": False}],
             [node("Label", [fill(), text("SECONDARY", 22, "middleCenter")])]),
    ])
    items = node("BtnOtherItem", [rect((910, 330), (330, 330))], [
        node("BuyItem", [rect((0, 0), (330, 64)), button([mm("Buy_OtherItem")], ACCENT)], [
            label("Caption", "BUY ONE", (18, 0), (160, 64), 28, "middleLeft", INK),
            icon("Coin", "coin", (190, 16), (32, 32), GOLD),
            label("Price", "100", (230, 0), (100, 64), 26)]),
        node("ItemUpgrade", [rect((0, 80), (330, 64)), button([mm("ItemUpgrade")], BLUE)], [
            label("Caption", "UPGRADE", (18, 0), (160, 64), 26, "middleLeft", INK),
            icon("MedalIcon", "medal", (190, 16), (32, 32), "#E8C46AFF"),
            label("price", "0", (230, 0), (100, 64), 26)]),
        label("Note", "Upgrades are paid in medals. Each armour level makes the armour protect longer.",
              (0, 160), (330, 80), 17, "upperLeft", DIM_INK, wrap=True),
    ], active=False)
    dialogs = [buy_weapon_dialog(), upgrade_dialog(), money_window(), buy_item_dialog(), upgrade_item_dialog()]
    extras = [item_card("Grenades", "GRENADES", "grenade", y_items, "grenade"),
              item_card("Armour", "BODY ARMOUR", "shield", y_items + 62, "armor")]
    # The backdrop leaves the model frame clear so the 3-D weapon (drawn before the interface)
    # shows through.
    fx, fy, fw, fh = 320, 100, 560, 420
    shade = "#101318F0"
    backdrop = node("Backdrop", [fill()], [
        node("Top", [rect((0, 0), (1280, fy)), image("rect", shade, raycast=True)]),
        node("Bottom", [rect((0, fy + fh), (1280, 720 - fy - fh)), image("rect", shade, raycast=True)]),
        node("Left", [rect((0, fy), (fx, fh)), image("rect", shade, raycast=True)]),
        node("Right", [rect((fx + fw, fy), (1280 - fx - fw, fh)), image("rect", shade, raycast=True)]),
        node("Frame", [rect((fx, fy), (fw, fh)), image("rect", "#0B0D1138", raycast=True)]),
    ])
    return node("Shop", [fill(), panel_animator("right")],
                [backdrop] + top + cards + extras + view +
                [guns, items] + dialogs, active=False)


# ---- the other panels ----------------------------------------------------------------------

def offers():
    nav = lambda op: call(NAV, "MM_Animation." + op)
    return full_panel("Store", "right", [
        back_button([nav("StoreToMenu")]),
        title("OFFERS"),
        node("Balances", [rect((-24, 20), (400, 56), (1, 0), (1, 0))], [
            balance("Cash", "coin", GOLD, (-200, 6), "TxtCash"),
            balance("Medal", "medal", "#E8C46AFF", (-20, 6), "TxtMedal")]),
        node("Offers", [rect((40, 110), (1200, 560))], [video_offer(k, *o) for k, o in enumerate(VIDEO_OFFERS)]),
    ])


# The videos that pay balances: card, caption, icon, its colour, the reward's words, and the
# Wachteep request (the host bridge credits the reward and shows the reward window).
VIDEO_OFFERS = [
    ("Video0", "MEDALS", "medal", "#5BC0EBFF", "+3 medals", "Wactchree"),
    ("Video1", "CASH", "coin", "#F2C84AFF", "+20 cash", "Wactchree1"),
    ("Video2", "GRENADE", "grenade", "#9BC46AFF", "+1 grenade", "Wactchree2"),
    ("Video3", "BODY ARMOUR", "shield", "#7FB2FFFF", "+1 body armour", "Wactchree3"),
    ("Video4", "MORE CASH", "coin", "#F2C84AFF", "+30 cash", "Wactchree4"),
    ("Video7", "BIG REWARD", "star", "#F2A23AFF", "+30 cash and +30 medals", "Wactchree7"),
]


def video_offer(k, name, caption, sprite, color, reward, request):
    col, row = k % 3, k // 3
    return node(name, [place((col * 404, row * 280), (380, 260)), picture("panel", "#1B1F27E6")], [
        node("Title", [place((0, 14), (380, 50)), text(caption, 30, "middleCenter", INK)]),
        node("Icon", [place((0, -20), (72, 72), (0.5, 0.5)), picture(sprite, color)]),
        node("Reward", [place((0, 160), (380, 36)), text(reward, 22, "middleCenter", "#E6E9EFFF")]),
        caption_button("Watch", "WATCH VIDEO", place((0, -16), (220, 50), (0.5, 1)),
                       [call(VIDEOS, "Wachteep." + request)], "#A0781EFF", 22),
    ])


def reward_window():
    """What a video paid: the backdrop and the window the host bridge brings in, one icon shown."""
    backdrop = node("RewardBackdrop", [fill(), {"type": "UIImage", "color": "#000000B0"},
                                       {"type": "PanelAnimator", "motion": "fade", "duration": 0.2}], active=False)
    icons = [node(name, [place((0, -20), (64, 64), (0.5, 0.5)), picture(sprite, color)])
             for name, sprite, color in [("grenade", "grenade", "#9BC46AFF"), ("armor", "shield", "#7FB2FFFF"),
                                         ("medal", "medal", "#5BC0EBFF"), ("cash", "coin", "#F2C84AFF")]]
    close = [call("/Menu_main/RewardAds", "PanelAnimator.MoveOut", "true"),
             call("/Menu_main/RewardBackdrop", "PanelAnimator.MoveOut", "true")]
    window = node("RewardAds", [place((0, 0), (440, 240), (0.5, 0.5)), picture("panel", "#1B1F27F2"),
                                {"type": "PanelAnimator", "motion": "slide", "from": "top", "duration": 0.3}], [
        node("Title", [place((0, -80), (400, 50), (0.5, 0.5)), text("REWARD", 34, "middleCenter", "#F2C84AFF")]),
    ] + icons + [
        node("RewardText", [place((0, 30), (400, 40), (0.5, 0.5)), text("", 28, "middleCenter", None)]),
        caption_button("Ok", "OK", place((0, 85), (160, 50), (0.5, 0.5)), close, GOOD, 22),
    ], active=False)
    return [backdrop, window]


def quests():
    nav = lambda op: call(NAV, "MM_Animation." + op)
    return full_panel("Quest", "right", [
        back_button([nav("QuestToMenu")]),
        title("QUESTS"),
        node("Balances", [rect((-24, 20), (760, 56), (1, 0), (1, 0))], [
            balance("Cash", "coin", GOLD, (-560, 6), "TxtCash"),
            balance("Medal", "medal", "#E8C46AFF", (-380, 6), "TxtMedal", (1, 0), pulse()),
            balance("Grenades", "grenade", ACCENT, (-200, 6), "TxtGarnade"),
            balance("Armor", "shield", "#8FB3E6FF", (-20, 6), "TxtArmor")]),
        node("QuestList", [rect((40, 110), (1200, 580)),
                           {"type": "Quest", "catalogue": "catalogues/quests.json",
                            "TextTotalQuest": "/Menu_main/MainMenu/Quests/Badge/TextTotalQuest"},
                           {"type": "QuestPages", "rowsPerPage": QUESTS_PER_PAGE,
                            "TxtPage": "/Menu_main/Quest/Pager/TxtPage"}],
             [quest_row(n) for n in range(1, QUESTS + 1)]),
        quest_pager(),
    ])


def quest_row(n):
    """Row n of the quest list (the quests fill it in), placed on its page."""
    return {"instance": "@templates/quest_row", "name": f"quest1 ({n})",
            "components": [{"type": "UIRect", "anchoredPosition": [0, (n - 1) % QUESTS_PER_PAGE * 54]}]}


def quest_pager():
    turn = lambda name, caption, x, op: caption_button(name, caption, place((x, 0), (60, 40)),
                                                       [call(QUEST_LIST, "QuestPages." + op)], PANEL_LIGHT, 26)
    pages = (QUESTS + QUESTS_PER_PAGE - 1) // QUESTS_PER_PAGE
    return node("Pager", [place((40, 652), (1200, 40))], [
        turn("Previous", "<", 470, "PreviousPage"),
        node("TxtPage", [place((530, 0), (140, 40)), text(f"1 / {pages}", 22, "middleCenter", "#E6E9EFFF")]),
        turn("Next", ">", 670, "NextPage"),
    ])


def statistics():
    nav = lambda op: call(NAV, "MM_Animation." + op)
    rows = []
    for k, (caption, name) in enumerate([("ZOMBIES AND ENEMIES KILLED", "TxtKill"), ("HEADSHOTS", "TxtHeadshot"),
                                         ("MEDALS", "TxtMedal"), ("CASH", "TxtCash"),
                                         ("TIME PLAYED", "TxtTotalTime")]):
        rows.append(node("Row" + name[3:], [rect((0, 130 + k * 70), (720, 60), (0.5, 0), (0.5, 0)),
                                             image("rounded", "#232830D0")], [
            label("Caption", caption, (24, 0), (460, 60), 24, "middleLeft", DIM_INK),
            node(name, [rect((-24, 0), (220, 60), (1, 0), (1, 0)), text("0", 30, "middleRight", INK)])]))
    share = text_button("Share", "SHARE", (0, 510), (260, 60),
                        [call(MM, "MM_manager.ShareLink",
                              "I am fighting the walking dead in Torvane. Come and beat my score!")],
                        BLUE, 26, (0.5, 0), (0.5, 0))
    return full_panel("Score", "right", [back_button([nav("ScoreToMenu")]), title("STATISTICS")] + rows + [share])


def settings():
    nav = lambda op: call(NAV, "MM_Animation." + op)
    rows = []
    for k, (caption, name) in enumerate([("SOUND EFFECTS", "Sound"), ("MUSIC", "Music"),
                                         ("LOW GRAPHICS QUALITY", "Quality"), ("AUTOMATIC FIRE", "AutoFire")]):
        rows.append(node("Row" + name, [rect((0, 130 + k * 74), (640, 62), (0.5, 0), (0.5, 0)),
                                        image("rounded", "#232830D0")], [
            label("Caption", caption, (24, 0), (400, 62), 24, "middleLeft", INK),
            node(name, [rect((-24, 11), (40, 40), (1, 0), (1, 0)), {"type": "UIToggle", "isOn": True}], [
                node("Background", [rect((-52, 0), (46, 40), (0, 0), (0, 0)), image("rounded", BAD)], [
                    node("Off", [fill(), text("OFF", 16, "middleCenter")])], active=False)])]))
    rows.append(node("RowSensitivity", [rect((0, 130 + 4 * 74), (640, 86), (0.5, 0), (0.5, 0)),
                                        image("rounded", "#232830D0")], [
        label("Caption", "LOOK SENSITIVITY", (24, 6), (400, 34), 24, "middleLeft", INK),
        node("Sensitivity", [rect((24, 48), (592, 24)),
                             {"type": "UISlider", "minValue": 0.2, "maxValue": 3.0, "value": 1.0, "fillColor": ACCENT}])]))
    rows.append(frame_rate_row(130 + 4 * 74 + 100))
    return full_panel("Setting", "right", [back_button([nav("SettingToMenu")]), title("SETTINGS")] + rows +
                      [access_button(), access_panel()])


# ---- accessibility and controls (a panel of its own inside the settings) ----------------------

ACCESS = "/MM_Manager"  # MM_Access
ACCESS_SWITCHES = [("TOGGLE TO AIM", "ToggleAim", False), ("TOGGLE TO CROUCH", "ToggleCrouch", False),
                   ("TOGGLE TO SPRINT", "ToggleSprint", False), ("CAMERA SHAKE", "CameraShake", True),
                   ("PAIN FLASH", "PainFlash", True), ("COLOUR-BLIND PALETTE", "ColourBlind", False),
                   ("CAPTIONS", "Captions", False)]
# The input map's actions, in its order (the code checks the two agree).
ACTIONS = (["Reload", "Throw Grenade", "Jump", "Crouch", "Prone", "Sprint", "Lean Left", "Lean Right", "Use",
            "Melee Attack", "Toggle Flashlight", "Fire Mode", "Bullet Time", "Toggle Camera", "Holster Weapon",
            "Pause", "Forward", "Back", "Left", "Right"] + ["Select Weapon %d" % i for i in range(10)] +
           ["Fire", "Zoom", "Select Next Weapon"])


def access_button():
    return text_button("OpenAccess", "ACCESSIBILITY & CONTROLS", (-24, 24), (400, 52),
                       [call(ACCESS, "MM_Access.Open")], BLUE, 20, (1, 0), (1, 0))


def access_panel():
    rows = []
    for k, (caption, name, on) in enumerate(ACCESS_SWITCHES):
        rows.append(node("Row" + name, [rect((40, 96 + k * 58), (460, 50)), image("rounded", "#232830D0")], [
            label("Caption", caption, (18, 0), (330, 50), 20, "middleLeft", INK),
            node(name, [rect((-16, 7), (36, 36), (1, 0), (1, 0)), {"type": "UIToggle", "isOn": on}], [
                node("Background", [rect((-50, 0), (44, 36), (0, 0), (0, 0)), image("rounded", BAD)], [
                    node("Off", [fill(), text("OFF", 15, "middleCenter")])], active=not on)])]))
    rows.append(node("RowHudScale", [rect((40, 96 + 7 * 58), (460, 76)), image("rounded", "#232830D0")], [
        label("Caption", "HUD SCALE", (18, 4), (330, 32), 20, "middleLeft", INK),
        node("HudScale", [rect((18, 44), (424, 22)),
                          {"type": "UISlider", "minValue": 0.75, "maxValue": 1.5, "value": 1.0, "fillColor": ACCENT}])]))
    cells = []
    for i, action in enumerate(ACTIONS):
        col, row = divmod(i, 11)
        cells.append(text_button("Bind " + action, action.upper(), (col * 240, row * 40), (232, 34),
                                 [call(ACCESS, "MM_Access.Rebind", action)], "#232830FF", 12))
    bindings = node("Bindings", [rect((530, 96), (720, 440))], cells)
    status = label("Status", "", (530, 540), (720, 40), 18, "middleLeft", GOLD)
    reset = text_button("ResetBindings", "RESET CONTROLS", (530, 588), (260, 52),
                        [call(ACCESS, "MM_Access.ResetBindings")], BAD, 20)
    # No panel animator: the settings' own slide would bring this panel in with them.
    back = text_button("Back", "BACK", (30, 24), (140, 52), [call(ACCESS, "MM_Access.Close")], PANEL_LIGHT, 22)
    return node("Access", [fill()], [node("Backdrop", [fill(), image("rect", "#14171CFF", raycast=True)]), back,
                                     title("ACCESSIBILITY & CONTROLS")] + rows + [bindings, status, reset],
                active=False)


def access_controller():
    A = "/Menu_main/Setting/Access/"
    c = {"type": "MM_Access", "panel": A[:-1], "hudScale": A + "RowHudScale/HudScale",
         "bindings": A + "Bindings", "status": A + "Status"}
    for _, name, _ in ACCESS_SWITCHES:
        c[name[0].lower() + name[1:]] = A + "Row" + name + "/" + name
    return c


def frame_rate_row(y):
    """Our own setting: the window's frame-rate cap (a lower one saves battery)."""
    row = "/Menu_main/Setting/RowFrameRate"
    choices = [("Rate30", "30", 30), ("Rate40", "40", 40), ("Rate60", "60", 60), ("RateDisplay", "SCREEN", 0)]
    buttons = [text_button(name, caption, (-24 - (len(choices) - 1 - k) * 96, 11), (88, 40),
                           [call(row, "FrameRateSetting.Choose", fps)], PANEL_LIGHT, 18, (1, 0), (1, 0))
               for k, (name, caption, fps) in enumerate(choices)]
    return node("RowFrameRate", [rect((0, y), (640, 62), (0.5, 0), (0.5, 0)), image("rounded", "#232830D0"),
                                 {"type": "FrameRateSetting", "selectedColor": ACCENT, "idleColor": "#3A414CF0"}], [
        label("Caption", "FRAME RATE", (24, 0), (240, 62), 24, "middleLeft", INK)] + buttons)


def exit_window():
    return modal("Exit_window", 520, 260, [
        label("Title", "LEAVE TORVANE?", (0, 36), (480, 60), 36, "middleCenter", INK, (0.5, 0), (0.5, 0)),
    ] + yes_no([call(VIDEOS, "Wachteep.Quit")], [call(NAV, "MM_Animation.HideExitWindow")], 150))


# ---- the 3-D background --------------------------------------------------------------------

def mesh(name, shape, pos, scale, color, texture=None, tscale=1.0, rot=None, smooth=0.1):
    m = {"color": color, "smoothness": smooth}
    if texture:
        m["texture"] = texture
        m["textureScale"] = tscale
    n = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": shape, "material": m}]}
    if rot:
        n["rotation"] = rot
    return n


def inst(template, name, pos, rot=None):
    n = {"instance": "@templates/" + template, "name": name, "position": pos}
    if rot:
        n["rotation"] = rot
    return n


def zombie(name, route, speed, start_yaw):
    z = inst("zombie", name, route[0], [0, start_yaw, 0])
    z["components"] = [
        {"type": "AI_For_Zombie", "enabled": False},
        {"type": "NavMeshAgent", "enabled": False},
        {"type": "MenuZombie", "route": route, "speed": speed},
    ]
    return z


def street():
    """A dusk street between warehouses, lamps coming on, a lorry left in the road."""
    objs = [
        node("RenderSettings", [{"type": "RenderSettings", "skyTop": [0.09, 0.1, 0.22], "skyHorizon": [0.86, 0.42, 0.22],
                                 "ambientSky": [0.42, 0.36, 0.5], "ambientGround": [0.22, 0.16, 0.12],
                                 "ambientIntensity": 0.55, "fogMode": "ExponentialSquared",
                                 "fogColor": [0.5, 0.32, 0.3], "fogDensity": 0.018, "shadowDistance": 45}]),
        node("Sun", [{"type": "Light", "lightType": "Directional", "color": [1.0, 0.56, 0.32], "intensity": 1.15,
                      "shadows": True}], rotation=[9, -62, 0]),
        mesh("Ground", "Box", [0, -0.5, 0], [200, 1, 200], [0.5, 0.48, 0.44], "Dirt", 0.3, smooth=0.05),
        mesh("Road", "Box", [0, 0.02, 0], [9, 0.04, 140], [0.32, 0.32, 0.34], "Concrete", 0.25, smooth=0.15),
        mesh("LineA", "Box", [0, 0.05, -20], [0.2, 0.02, 3], [0.9, 0.8, 0.4]),
        mesh("LineB", "Box", [0, 0.05, -8], [0.2, 0.02, 3], [0.9, 0.8, 0.4]),
        mesh("LineC", "Box", [0, 0.05, 4], [0.2, 0.02, 3], [0.9, 0.8, 0.4]),
        mesh("LineD", "Box", [0, 0.05, 16], [0.2, 0.02, 3], [0.9, 0.8, 0.4]),
        mesh("WalkWest", "Box", [-6.5, 0.1, 0], [4, 0.2, 140], [0.6, 0.58, 0.55], "Concrete", 0.5),
        mesh("WalkEast", "Box", [6.5, 0.1, 0], [4, 0.2, 140], [0.6, 0.58, 0.55], "Concrete", 0.5),
        inst("level_warehouse", "WarehouseWest", [-17, 0, -8], [0, 180, 0]),
        inst("level_factory", "FactoryWest", [-21, 0, 18], [0, 180, 0]),
        inst("level_office", "OfficeEast", [14, 0, -14]),
        inst("level_warehouse", "WarehouseEast", [18, 0, 8]),
        inst("level_guardhut", "Hut", [6.5, 0.2, -30]),
        inst("level_truck", "Lorry", [-1.5, 0, 36], [0, 8, 0]),
        inst("level_container", "ContainerA", [-8.5, 0, 30], [0, 90, 0]),
        inst("level_container_orange", "ContainerB", [9, 0, 26], [0, 75, 0]),
        inst("level_barrel", "BarrelA", [-5.2, 0.2, -4]),
        inst("level_barrel", "BarrelB", [-4.6, 0.2, -3.2]),
        inst("level_crate", "CrateA", [5.4, 0.2, -1.5], [0, 20, 0]),
        inst("level_pallets", "Pallets", [-5.5, 0.2, 6]),
        inst("level_lamp", "LampA", [-5.2, 0.2, -16]),
        inst("level_lamp", "LampB", [5.2, 0.2, 2], [0, 180, 0]),
        inst("level_lamp", "LampC", [-5.2, 0.2, 20]),
        inst("level_wall", "WallNorth", [0, 0, 44]),
        zombie("ZombieA", [[-1.5, 0, -14], [-2.5, 0, -2], [-1, 0, 6], [-2, 0, -6]], 0.55, 0),
        zombie("ZombieB", [[2.5, 0, -6], [1.5, 0, -18], [3, 0, -10]], 0.45, 180),
        zombie("ZombieC", [[-3.8, 0.2, 12], [-3.2, 0.2, 2], [-4.2, 0.2, 16]], 0.5, 180),
        zombie("ZombieD", [[4, 0.2, -22], [3.4, 0.2, -12], [4.4, 0.2, -26]], 0.4, 0),
        zombie("ZombieE", [[-0.5, 0, 22], [1.5, 0, 14], [0.5, 0, 26]], 0.5, 180),
        node("Main Camera", [
            {"type": "Camera", "fieldOfView": 55, "nearClip": 0.2, "farClip": 300, "depth": 0,
             "cullingMask": -1 & ~(1 << WEAPON_LAYER)},
            {"type": "DemoOrbit", "lookAt": [0, 1.4, 0], "loopSeconds": 120,
             "points": [[-3, 2.6, -24], [6, 3.2, -12], [7, 3.6, 4], [3, 3.0, 18], [-6, 3.4, 12], [-7, 2.8, -6]]},
            {"type": "AudioListener"}], tag="MainCamera", position=[-3, 2.6, -24]),
    ]
    return objs


def gun_model(i, w, slot_template):
    """The store's model of weapon i: the weapon template's model on a turning stand."""
    t = json.load(open(os.path.join(CONTENT, slot_template.replace("@", "") + ".json")))
    model = next(c for c in t.get("children", []) if c["name"] == "Model")
    model = json.loads(json.dumps(model))
    model["components"] = [c for c in model.get("components", []) if c["type"] not in ("Animation",)]
    model["children"] = [c for c in model.get("children", []) if c["name"] not in ("Muzzle", "ShellEject")]
    model["layer"] = WEAPON_LAYER

    def relayer(n):
        n["layer"] = WEAPON_LAYER
        for c in n.get("children", []):
            relayer(c)
    relayer(model)
    # Models are built at first-person size (a pistol a quarter of a metre, rifles about a metre)
    # along +z; each is scaled to one show length and centred on its turning stand.
    lo, hi = [1e9] * 3, [-1e9] * 3

    def bounds(n, off):
        p, sc = n.get("position", [0, 0, 0]), n.get("scale", [1, 1, 1])
        q = [off[k] + p[k] for k in range(3)]
        if any(c["type"] == "MeshRenderer" for c in n.get("components", [])):
            for k in range(3):
                lo[k] = min(lo[k], q[k] - sc[k] / 2)
                hi[k] = max(hi[k], q[k] + sc[k] / 2)
        for c in n.get("children", []):
            bounds(c, q)
    bounds(model, [0, 0, 0])
    size = max(hi[2] - lo[2], 2.5 * (hi[1] - lo[1]), 0.2)  # long guns by length, pistols by height
    k = 1.25 / size
    centre = [(lo[j] + hi[j]) / 2 * k for j in range(3)]
    return node("Gun" + w["slotName"], [{"type": "TurnTable", "degreesPerSecond": 28}],
                [dict(model, position=[-centre[0], -centre[1], -centre[2]], rotation=[0, 0, 0], scale=[k, k, k])],
                active=False, layer=WEAPON_LAYER, position=[0, 0, 0])


def gun_stage(catalogue):
    templates = {s.get("storeIndex", -1): s["template"] for s in catalogue["slots"]}
    guns = [gun_model(i, w, templates[i]) for i, w in enumerate(catalogue["store"])]
    # The model frame of the store panel in viewport fractions (x, y from the bottom-left, w, h).
    vx, vy, vw, vh = 320 / 1280, (720 - 520) / 720, 560 / 1280, 420 / 720
    return node("GunStage", [], [
        node("StoreCamera", [{"type": "Camera", "fieldOfView": 32, "nearClip": 0.1, "farClip": 20, "depth": 1,
                              "cullingMask": 1 << WEAPON_LAYER, "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.11, 0.14, 1],
                              "viewport": [vx, vy, vw, vh]}], position=[0, 0.45, -2.6], rotation=[9, 0, 0],
             layer=WEAPON_LAYER,
             active=False),
        node("KeyLight", [{"type": "Light", "lightType": "Point", "color": [1.0, 0.82, 0.65], "intensity": 2.6,
                           "range": 7}], position=[1.4, 1.3, -1.6]),
        node("FillLight", [{"type": "Light", "lightType": "Point", "color": [0.6, 0.7, 1.0], "intensity": 1.4,
                            "range": 7}], position=[-1.6, 0.4, -1.2]),
    ] + guns, position=[0, -200, 0])


# ---- the controller and its wiring ---------------------------------------------------------

def controller(catalogue):
    P = "/Menu_main/"
    S = P + "Shop/"
    n = len(catalogue["store"])
    weapon = {
        "Gun": [f"/GunStage/Gun{w['slotName']}" for w in catalogue["store"]],
        "GunPanel": [S + f"Gun{i}" for i in range(n)],
        "slRange": S + "CSliders/Range/slRange", "slDamage": S + "CSliders/Damage/slDamage",
        "slAccuracy": S + "CSliders/Accuracy/slAccuracy",
        "slUpgRange": S + "CSliders/Range/slRangeUpg", "slUpgDamage": S + "CSliders/Damage/slDamageUpg",
        "slUpgAccuracy": S + "CSliders/Accuracy/slAccuracyUpg",
        "TxtTotalDaller": S + "TopBalances/Cash/TxtTotalDaller", "TxtTotalMedal": S + "TopBalances/Medal/TxtTotalMedal",
        "TxtTotalArmor": S + "TopBalances/Armor/TxtTotalArmor",
        "TxtTotalGarnade": S + "TopBalances/Grenades/TxtTotalGarnade",
        "TxtGunName": S + "TxtGunName", "Buy": S + "BtnGuns/Buy", "upgrade": S + "BtnGuns/upgrade",
        "primary": S + "BtnGuns/primary", "secondary": S + "BtnGuns/secondary",
        "CUpdrage": [S + f"Levels/Level{k}" for k in range(5)],
        "CTxtupgradePrice": S + "BtnGuns/upgrade/CTxtupgradePrice",
        "txtCDollerBuy": S + "BtnGuns/Buy/CDoller/txtCDollerBuy",
        "TxtCMedalUpgrade": S + "BtnGuns/Buy/CMedal/TxtCMedalUpgrade",
        "CDoller": S + "BtnGuns/Buy/CDoller", "CMedal": S + "BtnGuns/Buy/CMedal", "CSliders": S + "CSliders",
        "CGarnade": S + "CGarnade", "CArmor": S + "CArmor", "BtnOtherItem": S + "BtnOtherItem",
        "BtnGuns": S + "BtnGuns", "LOfMondy": S + "LOfMondy", "SWantoBuyGun": S + "SWantoBuyGun",
        "SWantoUpgradeGun": S + "SWantoUpgradeGun", "grenadePrice": 100, "ArmorPrice": 100,
        "OtherItemPrice": [5, 10, 20, 30, 0], "ItemUpgrade": S + "BtnOtherItem/ItemUpgrade",
        "SWantoBuyOtherItem": S + "SWantoBuyOtherItem", "SWantoUpgradeItem": S + "SWantoUpgradeItem",
    }
    for stat in ("Range", "Damage", "Accuracy"):
        base = S + f"SWantoUpgradeGun/Panel/{stat}/"
        weapon["slB" + stat] = base + "slB" + stat
        weapon["slBUpg" + stat] = base + "slBUpg" + stat
        weapon["slBPlus" + stat] = base + "slBPlus" + stat
    mm = {
        "type": "MM_manager",
        "OBMenu": {"TxtMedal": P + "MainMenu/Balances/Medal/TxtMedal", "TxtCash": P + "MainMenu/Balances/Cash/TxtCash"},
        "OBLevelselection": {"LevelSelectionO": [P + f"LevelSelection/Card{i + 1:02d}" for i in range(MISSIONS)],
                             "Star": ["ring", "star", "star", "star"], "info": "/AllMissionInfo"},
        "OBWeapon": weapon,
        "OBQuest": {"TxtMedal": P + "Quest/Balances/Medal/TxtMedal", "TxtCash": P + "Quest/Balances/Cash/TxtCash",
                    "TxtGarnade": P + "Quest/Balances/Grenades/TxtGarnade",
                    "TxtArmor": P + "Quest/Balances/Armor/TxtArmor"},
        "OBScore": {k: P + f"Score/Row{k[3:]}/{k}" for k in ("TxtKill", "TxtHeadshot", "TxtMedal", "TxtCash",
                                                            "TxtTotalTime")},
        "OBStore": {"TxtMedal": P + "Store/Balances/Medal/TxtMedal", "TxtCash": P + "Store/Balances/Cash/TxtCash"},
        "TextTotalQuest": P + "MainMenu/Quests/Badge/TextTotalQuest",
        "counting": "/Sounds/Counting",
        "modelCamera": "/GunStage/StoreCamera",
        "GameName": "Torvane",
    }
    anim = {
        "type": "MM_Animation", "m_Canvas": "/Menu_main",
        "MainMenu": P + "MainMenu", "LevelSelection": P + "LevelSelection", "Shop": P + "Shop",
        "Store": P + "Store", "Quest": P + "Quest", "Score": P + "Score", "Setting": P + "Setting",
        "QuestMedal": P + "Quest/Balances/Medal/TxtMedal", "ShopMedal": S + "TopBalances/Medal/TxtTotalMedal",
        "ShopCash": S + "TopBalances/Cash/TxtTotalDaller", "Fire": P + "MainMenu/Fire",
        "Exit_window": P + "Exit_window",
    }
    setting = {
        "type": "MM_Setting",
        "sound": P + "Setting/RowSound/Sound", "music": P + "Setting/RowMusic/Music",
        "quality": P + "Setting/RowQuality/Quality", "auto_shoot": P + "Setting/RowAutoFire/AutoFire",
        "sensitivity": P + "Setting/RowSensitivity/Sensitivity", "bbmusic": "/Menu Music", "OBSound": "/Sounds",
    }
    return node("MM_Manager", [mm, anim, {"type": "Loading", "info": "/AllMissionInfo"}, setting,
                               access_controller()])


def main():
    catalogue = json.load(open(os.path.join(CONTENT, "catalogues", "weapons.json")))
    canvas = node("Menu_main", [{"type": "Canvas", "referenceResolution": [1280, 720], "sortOrder": 0}], [
        main_menu(), level_selection(), shop(catalogue["store"]), offers(), quests(), statistics(), settings(),
        exit_window()] + reward_window())
    objects = street() + [
        gun_stage(catalogue),
        node("AllMissionInfo", [{"type": "AllMissionInfo", "catalogue": "catalogues/missions.json"}]),
        node("Menu Music", [{"type": "AudioSource", "clip": "music_menu", "loop": True, "volume": 0.6}]),
        node("Sounds", [], [
            node("Fire", [{"type": "AudioSource", "clip": "fire_crackle", "loop": True, "playOnAwake": True,
                           "volume": 0.1}]),
            node("Counting", [{"type": "AudioSource", "clip": "ui_tick", "loop": True, "volume": 1.0}]),
        ]),
        canvas,
        controller(catalogue),
        node("AndroidBridge", [{"type": "Android_Kiln_Ads", "RewardAds": "/Menu_main/RewardAds",
                                "RewardAds_panal": "/Menu_main/RewardBackdrop"}],
             comment="The host bridge; the host addresses its callbacks to this object's name."),
        node("VideoOffers", [{"type": "Wachteep"}],
             comment="The menu's video buttons and its quit button reach the host through here."),
    ]
    scene = {"comment": "The main menu (scene 0). Written by scripts/menu_scene.py: edit that and run it again.",
             "objects": objects}
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(CONTENT, "scenes", "menu.json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(out, ROOT) if out.startswith(ROOT + os.sep) else out)


if __name__ == "__main__":
    main()
