#!/usr/bin/env python3
"""Writes the twenty configuration tables of the common pack (cfg/*.xml).

The fixed rows are data in this file; the open level rows, spawn lists and
texts are produced by the rules below. The output is deterministic: running
it twice gives byte-identical files. Standard library only.

    python3 tools/tablegen/tablegen.py [output-dir]

Without an argument the tables are written to assets/common/cfg/ of the repo.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "common", "cfg"))

LEVELS = range(1, 21)


# ---------------------------------------------------------------- writing

def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("\n", "&#xA;").replace("\t", "&#x9;"))


def num(v):
    """Shortest decimal text of a number: 12, 0.1, -1."""
    if isinstance(v, str):
        return v
    if isinstance(v, bool):
        raise TypeError("bool is not a table number")
    if isinstance(v, int):
        return str(v)
    if float(v).is_integer():
        return str(int(v))
    text = repr(round(v, 6))
    return text


def write_table(out_dir, name, root, tag, columns, rows, header=None):
    """columns: attribute order; rows: dicts (missing or None = absent attribute)."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<%s>" % root]
    all_rows = ([header] if header is not None else []) + rows
    for row in all_rows:
        unknown = set(row) - set(columns)
        if unknown:
            raise ValueError("%s: unknown columns %s" % (name, sorted(unknown)))
        attrs = []
        for col in columns:
            if col in row and row[col] is not None:
                attrs.append('%s="%s"' % (col, esc(num(row[col]))))
        lines.append("  <%s %s/>" % (tag, " ".join(attrs)))
    lines.append("</%s>" % root)
    data = ("\n".join(lines) + "\n").encode("utf-8")
    with open(os.path.join(out_dir, name + ".xml"), "wb") as f:
        f.write(data)


def round_to(v, step):
    """Round half up to a multiple of step."""
    return int(math.floor(v / step + 0.5)) * step


def check_level_rows(item, rows, price_cols=("costCoin", "costGold"), mono=()):
    lvs = [r["lv"] for r in rows]
    assert lvs == list(LEVELS), (item, lvs)
    for r in rows:
        if "costCoin" in price_cols and "costCoin" in r:
            assert r["costCoin"] == -1 or r["costGold"] == -1, (item, r)
    top = rows[-1]
    for c in price_cols:
        if c in top:
            assert top[c] == -1, (item, top)
    for col in mono:
        vals = [r[col] for r in rows if r.get(col, -1) != -1]
        assert vals == sorted(vals), (item, col, vals)
    for req, cap in (("needGate", 19), ("needLvl", 20)):
        vals = [r[req] for r in rows if req in r]
        assert vals == sorted(vals), (item, req, vals)
        assert all(v <= cap for v in vals), (item, req, vals)


# ---------------------------------------------------------------- buildings

BUILDING_COLS = ["id", "name", "subType", "src", "atk", "def", "hp", "atkRange", "atkCool",
                 "viewRange", "atkTrigger", "atkSide", "atkMode", "missile", "isObstruct"]
BUILDING_HEAD = dict(id="ID", name="模板", subType="子类型", src="资源名", atk="攻击值", hp="生命值",
                     atkRange="攻击范围", atkCool="冷却", viewRange="视野", atkTrigger="攻击到位帧",
                     atkSide="受击位", atkMode="攻击模式", missile="投掷物资源",
                     isObstruct="是否阻挡敌方", **{"def": "防御值"})


def building_rows():
    fixed = [
        ("b001", "城堡", "castle", "castle1", "-1", "-1", "12123", "-1", "-1", "-1", "1", None),
        ("b002", "巨鹿", "barricade", "barricade", "-1", "-1", "5860", "-1", "-1", "-1", "1", None),
        ("b003", "火龙", "fireTower", "tower2", "200", "-1", "4688", "300", "2", "300", None, "fire"),
        ("b004", "箭塔", "tower", "tower1", "132", "-1", "3985", "500", "2", "500", None, "arrow"),
        ("b005", "敌人城堡", "castle", "castle2", "-1", "-1", "12123", "-1", "-1", "-1", "1", None),
    ]
    rows = []
    for (i, n, st, src, atk, df, hp, rng, cool, view, mode, missile) in fixed:
        rows.append({"id": i, "name": n, "subType": st, "src": src, "atk": atk, "def": df, "hp": hp,
                     "atkRange": rng, "atkCool": cool, "viewRange": view, "atkMode": mode,
                     "missile": missile, "isObstruct": "true"})
    return rows


CASTLE_HP = [22000, 24000, 26000, 28000, 31000, 33000, 36000, 39000, 42000, 46000,
             49000, 53000, 57000, 61000, 65000, 69000, 74000, 78000, 83000, 88000]
WALL_HP = [4400, 5040, 5720, 6440, 7440, 8250, 9360, 10530, 11760, 13340,
           14700, 16430, 18240, 20130, 22100, 24150, 26640, 28860, 31540, 34320]
TOWER_HP = [3520, 4032, 4576, 5152, 5952, 6600, 7488, 8424, 9408, 10672,
            11760, 13144, 14592, 16104, 17680, 19320, 21312, 23088, 25232, 27456]


def building_upgrade_rows():
    rows = []
    for bid in ("b001", "b002", "b003", "b004", "b005"):
        for lv in LEVELS:
            if bid in ("b001", "b005"):
                atk, hp = -1, CASTLE_HP[lv - 1]
            elif bid == "b002":
                atk, hp = -1, WALL_HP[lv - 1]
            elif bid == "b003":
                atk, hp = 50 + 10 * (lv - 1), WALL_HP[lv - 1]
            else:
                atk, hp = 25 + 5 * (lv - 1), TOWER_HP[lv - 1]
            rows.append({"id": bid, "lv": lv, "atk": atk, "def": -1, "hp": hp})
    return rows


# ---------------------------------------------------------------- soldiers and heroes

UNIT_COLS = ["id", "name", "src", "dazhao", "icon", "atk", "def", "hp", "mp", "speed", "hprec",
             "mprec", "crit", "atkRange", "atkCool", "viewRange", "atkTrigger", "atkSide",
             "atkBonus", "atkMode", "missile"]
UNIT_HEAD = dict(id="ID", name="模板", src="资源名", icon="头像名", atk="攻击值", hp="生命值",
                 mp="能量值", speed="速度", hprec="生命回复", mprec="能量回复", crit="暴击率",
                 atkRange="攻击范围", atkCool="冷却", viewRange="视野", atkTrigger="攻击到位帧",
                 atkSide="受击位", atkBonus="攻击加成", atkMode="攻击模式", missile="投掷物资源",
                 **{"def": "防御值"})

SOLDIER_FIXED = [
    # id, name, src, icon, atk, def, hp, mp, speed, hprec, mprec, crit, atkRange, atkCool,
    # viewRange, atkTrigger, atkSide, atkBonus, atkMode, missile
    ("s001", "我方枪兵", "qiangbing2", "hero1", "439", "86", "2558", "-1", "60", "-1", "-1", "-1",
     "150", "3", "225", "1", "1", "1", "0", None),
    ("s002", "我方弓兵", "gongbing", "h101", "575", "98", "2928", "-1", "45", "-1", "-1", "-1",
     "300", "3", "600", "12", "1", "1", "1", "arrow"),
    ("s003", "我方盾兵", "dunbing", "h102", "1335", "173", "3854", "-1", "35", "-1", "-1", "-1",
     "200", "3", "200", "12", "1", "1", "0", None),
    ("s004", "敌方枪兵", "qiangbing", None, "439", "86", "2558", "-1", "60", "-1", "-1", "-1",
     "150", "3", "225", "1", "1", "1", "0", None),
    ("s005", "敌方弓兵", "gongbing2", None, "575", "98", "2928", "-1", "45", "-1", "-1", "-1",
     "300", "3", "600", "12", "1", "1", "1", "arrow"),
    ("s006", "敌方盾兵", "dunbing2", None, "1335", "173", "3854", "-1", "35", "-1", "-1", "-1",
     "200", "3", "200", "12", "1", "1", "0", None),
]

UNIT_FIELDS = ["id", "name", "src", "icon", "atk", "def", "hp", "mp", "speed", "hprec", "mprec",
               "crit", "atkRange", "atkCool", "viewRange", "atkTrigger", "atkSide", "atkBonus",
               "atkMode", "missile"]


def soldier_rows():
    return [dict(zip(UNIT_FIELDS, r)) for r in SOLDIER_FIXED]


HERO_FIXED = [
    # id, name, src, dazhao, icon, atk, def, hp, mp, speed, hprec, mprec, crit, atkRange, atkCool,
    # viewRange, atkTrigger, atkSide, atkBonus, atkMode
    ("h001", "主角", "hero1", None, "icon01", "67", "122", "3299", "200", "250", "43", "9", "0.1",
     "250", "1", "400", "7,20,30", "1,2,1", "0.75,1.25,2", "0"),
    ("h012", "主角2", "hero2", None, "icon02", "67", "122", "3299", "200", "250", "43", "9", "0.1",
     "250", "1", "400", "7,20,30", "1,2,1", "0.75,1.25,2", "0"),
    ("h013", "主角3", "hero3", None, "icon03", "67", "122", "3299", "200", "250", "43", "9", "0.1",
     "250", "1", "400", "7,20,30", "1,2,1", "0.75,1.25,2", "0"),
    ("h002", "许褚", "xuchu", "e003", "h101", "575", "0", "2928", "100", "250", "0", "15", "0.25",
     "200", "1", "300", "1,7", None, "1,1", "0"),
    ("h003", "夏侯淳", "xiahoudun", "e002", "h102", "807", "0", "3299", "100", "250", "0", "15", "0.2",
     "200", "1", "300", "2,4,8", None, "1,1,1", "0"),
    ("h004", "张辽", "zhangliao", "e001", "h103", "1807", "0", "4225", "100", "250", "0", "15", "0.25",
     "200", "1", "400", "3,9", None, "1,1,1", "0"),
    ("h005", "吕布", "lvbu", "e111,e112", "h104", "2695", "0", "4780", "100", "250", "0", "15", "0.2",
     "200", "1", "500", "6,15,35,43", None, "1,1,1,1", "0"),
]
HERO_FIELDS = ["id", "name", "src", "dazhao", "icon", "atk", "def", "hp", "mp", "speed", "hprec",
               "mprec", "crit", "atkRange", "atkCool", "viewRange", "atkTrigger", "atkSide",
               "atkBonus", "atkMode"]


def hero_rows():
    return [dict(zip(HERO_FIELDS, r)) for r in HERO_FIXED]


SOLDIER_UP_COLS = ["id", "name", "lv", "needGate", "needLvl", "atk", "def", "hp", "costCoin",
                   "costGold"]
SOLDIER_UP_HEAD = dict(id="ID", name="名字", lv="等级", needGate="关卡要求", needLvl="等级要求",
                       atk="攻击力", hp="生命值", costCoin="升级花费", costGold="升级花费(元宝)",
                       **{"def": "防御值"})

S001_COIN = [100, 150, 400, 750, 1300, 1950, 2800, 3750, 4900, 6150, 7600, 9150, 10900, 12750]
S001_GOLD = [2, 3, 5, 8, 10]
S002_ATK = [43, 52, 61, 70, 78, 87, 96, 105, 113]
S002_HP = [170, 240, 315, 385, 455, 525, 600, 670, 740]
S002_COIN = [200, 350, 900, 1750, 3000, 4550, 6500, 8750, 11400]


def extend_by_second_differences(seq, n, steps):
    """Continue a price list whose second differences alternate through steps."""
    out = list(seq)
    diff = out[-1] - out[-2]
    prev_step = (out[-1] - out[-2]) - (out[-2] - out[-3])
    k = steps.index(prev_step)
    while len(out) < n:
        k = (k + 1) % len(steps)
        diff += steps[k]
        out.append(out[-1] + diff)
    return out


def soldier_upgrade_rows():
    rows = []
    names = {"s001": "我方枪兵", "s002": "我方弓兵", "s003": "我方盾兵"}
    s002_coin = extend_by_second_differences(S002_COIN, 14, [400, 300])
    s003_coin = [round_to(c * 1.5, 50) for c in s002_coin]
    gold = {"s001": S001_GOLD,
            "s002": [math.ceil(g * 1.5) for g in S001_GOLD],
            "s003": [g * 2 for g in S001_GOLD]}
    for sid in ("s001", "s002", "s003"):
        item = []
        for lv in LEVELS:
            if sid == "s001":
                atk, hp, gate = 25 + 5 * (lv - 1), 225 + 95 * (lv - 1), -1
                coin_list = S001_COIN
            elif sid == "s002":
                atk = S002_ATK[lv - 1] if lv <= 9 else math.ceil(43 + 8.75 * (lv - 1))
                hp = S002_HP[lv - 1] if lv <= 9 else round_to(170 + 71.25 * (lv - 1), 5)
                gate = 5 if lv <= 9 else (10 if lv <= 14 else 15)
                coin_list = s002_coin
            else:
                atk, hp = 35 + 7 * (lv - 1), 300 + 120 * (lv - 1)
                gate = 7 if lv <= 9 else (12 if lv <= 14 else 17)
                coin_list = s003_coin
            if lv <= 14:
                coin, cgold = coin_list[lv - 1], -1
            elif lv <= 19:
                coin, cgold = -1, gold[sid][lv - 15]
            else:
                coin, cgold = -1, -1
            item.append({"id": sid, "name": names[sid], "lv": lv, "needGate": gate, "needLvl": -1,
                         "atk": atk, "def": -1, "hp": hp, "costCoin": coin, "costGold": cgold})
        check_level_rows(sid, item, mono=("atk", "hp"))
        rows += item
    rows += enemy_soldier_rows(rows)
    return rows


# Enemy soldiers are the player's soldier of the same kind at the same level
# times a share (a rise per level is possible; a rise of 0.008 made the shield
# gates 16 and 19 a matter of the seed): the gates place them at their own
# number, so the lane grows with the gates. Their HP rises further from level
# 5 on, as fast as the hero's blow grows with the weapon levels the gates pay
# for, so that a hero who never upgrades falls behind (gates 1 to 5 as before).
ENEMY_SHARE = (1.0, 0.0)  # at level 1, and the rise per level
ENEMY_HP_RISE = (5, 0.025)  # the level it starts from, and its rise per level


def enemy_share(lv):
    return ENEMY_SHARE[0] + ENEMY_SHARE[1] * (lv - 1)


def enemy_hp_share(lv):
    start, rise = ENEMY_HP_RISE
    return enemy_share(lv) + rise * max(0, lv - start)


ENEMY_OF = {"s004": ("s001", "敌方枪兵"), "s005": ("s002", "敌方弓兵"), "s006": ("s003", "敌方盾兵")}


def enemy_soldier_rows(player_rows):
    rows = []
    for eid, (mine, name) in ENEMY_OF.items():
        item = [{"id": eid, "name": name, "lv": r["lv"], "needGate": -1, "needLvl": -1,
                 "atk": int(round(r["atk"] * enemy_share(r["lv"]))), "def": -1,
                 "hp": round_to(r["hp"] * enemy_hp_share(r["lv"]), 5),
                 "costCoin": -1, "costGold": -1}
                for r in player_rows if r["id"] == mine]
        assert [r["lv"] for r in item] == list(LEVELS)
        rows += item
    return rows


HERO_UP_COLS = ["id", "lv", "atk", "def", "hp", "mp", "speed", "hprec", "mprec", "crit", "exp"]
HERO_UP_HEAD = dict(id="ID", lv="等级", atk="攻击力", hp="生命值", mp="能量值", speed="速度",
                    hprec="生命回复速度", mprec="能量回复速度", crit="暴击率", exp="升级经验",
                    **{"def": "防御"})
H001_HP = [2200, 2350, 2500, 2600, 2800, 2900, 3100, 3250, 3400, 3600,
           3700, 3850, 4000, 4150, 4250, 4350, 4450, 4500, 4600, 4650]
HERO_EXP = [120, 260, 650, 1200, 2000, 3000, 4500, 6500, 8500, 10000,
            15000, 20000, 25000, 35000, 48500, 72500, 100000, 150000, 220000, 250000]
H012_ATK = [75, 82, 90, 97, 105, 112, 120, 127, 135, 142, 150]


def hero_upgrade_rows():
    rows = []
    for hid in ("h001", "h012", "h013"):
        item = []
        for lv in LEVELS:
            if hid == "h001":
                atk, hp, crit = 50 + 5 * (lv - 1), H001_HP[lv - 1], "0.05"
            elif hid == "h012":
                atk = H012_ATK[lv - 1] if lv <= 11 else int(math.floor(75 + 7.5 * (lv - 1)))
                hp, crit = round_to(H001_HP[lv - 1] * 1.3, 5), "0.1"
            else:
                atk, hp, crit = 55 + 6 * (lv - 1), round_to(H001_HP[lv - 1] * 1.15, 10), "0.08"
            item.append({"id": hid, "lv": lv, "atk": atk, "def": -1, "hp": hp, "mp": 200,
                         "speed": 250, "hprec": 36 + (lv - 1), "mprec": 16, "crit": crit,
                         "exp": HERO_EXP[lv - 1]})
        check_level_rows(hid, item, price_cols=(), mono=("atk", "hp", "hprec"))
        rows += item
    # the given h012 rows
    given_hp = [2860, 3055, 3250, 3380, 3640, 3770, 4030, 4225, 4420, 4680, 4810]
    assert [r["hp"] for r in rows if r["id"] == "h012"][:11] == given_hp
    rows += general_rows()
    return rows


# Enemy generals: a general lands two to four hits a second and is knocked
# down by every third hit of the hero, so his HP rises with his level much
# faster than his attack (the hero's weapon multiplies what he deals, while his
# own HP grows by half over the levels): HP from a share of the hero's first
# level, attack a little above a soldier's, each general by his factors
# (HP, attack). Lü Bu is the legend: at level 1 (gate 1) he outlasts a hero
# who waits for him.
GENERAL_FACTOR = {"h002": (1.3, 1.0), "h003": (1.38, 1.15), "h004": (1.65, 1.2), "h005": (3.2, 3.0)}
GENERAL_HP = (1540, 0.2)  # at level 1, and the rise per level as a share of it
GENERAL_ATK = (26, 0.05)
# Lü Bu's attack does not rise: at level 1 it must fell a hero who waits in
# gate 1, at levels 7 and 8 (gates 20 and 18) the hero can still stand it.
GENERAL_ATK_RISE = {"h005": 0.0}
# Lü Bu's HP rises faster than the others' (his first level, at gate 1, stays):
# by gates 18 and 20 the hero's weapon has grown with the levels the gates pay.
GENERAL_HP_RISE = {"h005": 0.33}
GENERAL_CRIT = {"h002": "0.25", "h003": "0.2", "h004": "0.25", "h005": "0.2"}


def general_rows():
    rows = []
    for gid, (fh, fa) in GENERAL_FACTOR.items():
        item = [{"id": gid, "lv": lv, "atk": int(round(GENERAL_ATK[0] * (1 + GENERAL_ATK_RISE.get(gid, GENERAL_ATK[1]) * (lv - 1)) * fa)),
                 "def": -1, "hp": round_to(GENERAL_HP[0] * (1 + GENERAL_HP_RISE.get(gid, GENERAL_HP[1]) * (lv - 1)) * fh, 10),
                 "mp": 100, "speed": 250, "hprec": 0,
                 "mprec": 15, "crit": GENERAL_CRIT[gid], "exp": -1} for lv in LEVELS]
        for a, b in zip(item, item[1:]):
            assert a["atk"] <= b["atk"] and a["hp"] < b["hp"], gid
        rows += item
    return rows


# ---------------------------------------------------------------- weapons

WEAPON_COLS = ["id", "name", "src", "icon", "atk", "def", "hp", "mp", "hprec", "mprec", "crit",
               "splash", "costCoin", "costGold", "unlockCostCoin", "unlockCostGold"]
WEAPON_HEAD = dict(id="ID", name="名字", src="资源名", icon="图标名", atk="+攻击力", hp="+生命",
                   mp="+能量", hprec="+生命回复", mprec="+能量回复", crit="+暴击", splash="溅射",
                   costCoin="铸造花费金币", costGold="铸造花费玉璧", unlockCostCoin="铸造花费金币",
                   unlockCostGold="铸造花费玉璧", **{"def": "+防御力"})
WEAPON_FIXED = [
    ("w001", "涯角枪", "weapon1", "weapon_icon1", "355", "0", "0", "0", "0", "0", "0", "0",
     "30", "-1", "30", "-1"),
    ("w002", "蟠龙枪", "weapon2", "weapon_icon2", "407", "0", "0", "0", "0", "0", "0", "0.1",
     "150", "-1", "150", "-1"),
    ("w003", "湛金枪", "weapon3", "weapon_icon3", "562", "0", "0", "0", "0", "0", "0.14", "0.35",
     "200", "-1", "200", "-1"),
    ("w004", "青蒺枪", "weapon4", "weapon_icon4", "629", "0", "0", "0", "0", "0", "0.18", "0.6",
     "-1", "10", "-1", "10"),
    ("w005", "雷霆枪", "weapon5", "weapon_icon5", "888", "0", "0", "0", "0", "0", "0.27", "0.8",
     "-1", "60", "-1", "60"),
]


def weapon_rows():
    return [dict(zip(WEAPON_COLS, r)) for r in WEAPON_FIXED]


WEAPON_UP_COLS = ["id", "lv", "needLvl", "atk", "def", "hp", "mp", "hprec", "mprec", "crit",
                  "splash", "costCoin", "costGold"]
WEAPON_UP_HEAD = dict(id="ID", lv="等级", needLvl="等级要求", atk="+攻击", hp="+生命", mp="+能量",
                      hprec="+生命回复", mprec="+能量回复", crit="+暴击率", splash="溅射伤害比",
                      costCoin="升级花费", costGold="升级花费(元宝)", **{"def": "+防御"})
W001_COIN = [50, 80, 110, 145, 185, 225, 275, 325, 380, 440, 500, 570, 640, 715, 795, 875, 965,
             1055, 1150]
W002_COIN_GIVEN = [200, 550, 900, 1250, 1650]
# attack at level 1 and its rise per level; crit and splash carried on every row
WEAPON_SHAPE = {
    "w001": (60, 5, -1, -1),
    "w002": (120, 10, -1, "0.1"),
    "w003": (180, 15, "0.14", "0.35"),
    "w004": (240, 45, "0.18", "0.6"),
    "w005": (300, 25, "0.27", "0.8"),
}


def weapon_upgrade_rows():
    w002_coin = list(W002_COIN_GIVEN)
    for lv in range(6, 20):
        w002_coin.append(w002_coin[-1] + 400 + 50 * ((lv - 5) // 2))
    coin = {
        "w001": W001_COIN,
        "w002": w002_coin,
        "w003": [round_to(c * 1.5, 50) for c in w002_coin],
    }
    # The two weapons forged with jade are raised with jade. A coin price on
    # their rows would stand beside the base row's jade price (a level row's -1
    # keeps the base row's value): each step would charge both while the price
    # line, which shows one currency, showed "0".
    jade = {
        "w004": [2 + (lv - 1) // 3 for lv in range(1, 20)],
        "w005": [4 + (lv - 1) // 3 for lv in range(1, 20)],
    }

    def need(wid, lv):
        # hero level for the next step: the unlock level first, then one below the weapon level
        if wid in ("w001", "w004"):
            return -1
        first = {"w002": 4, "w003": 10, "w005": 4}[wid]
        return first if lv <= first + 1 else min(lv - 1, 18)

    rows = []
    for wid in ("w001", "w002", "w003", "w004", "w005"):
        a0, step, crit, splash = WEAPON_SHAPE[wid]
        item = []
        for lv in LEVELS:
            in_coin = wid in coin
            price = (coin if in_coin else jade)[wid][lv - 1] if lv < 20 else -1
            item.append({"id": wid, "lv": lv, "needLvl": need(wid, lv), "atk": a0 + step * (lv - 1),
                         "def": -1, "hp": -1, "mp": -1, "hprec": -1, "mprec": -1, "crit": crit,
                         "splash": splash, "costCoin": price if in_coin else -1,
                         "costGold": -1 if in_coin else price})
        check_level_rows(wid, item, mono=("atk",))
        rows += item
    assert [r["costCoin"] for r in rows if r["id"] == "w002"][:5] == W002_COIN_GIVEN
    assert all(r["needLvl"] == 4 for r in rows if r["id"] == "w002" and r["lv"] <= 5)
    return rows


# ---------------------------------------------------------------- skills

SKILL_COLS = ["id", "name", "classname", "src", "desc", "storeTime", "chantTime", "atk1", "atk2",
              "atk3", "mp", "atkrange", "atkpos"]
SKILL_HEAD = dict(id="ID", name="技能名", classname="对应类名", src="相关资源", desc="技能描述",
                  storeTime="蓄力时间", chantTime="吟唱时间", atk1="参数1", atk2="参数2", atk3="参数3",
                  mp="消耗法力值", atkrange="作用范围", atkpos="发起位置")

DESC = {
    "e001": "召唤雷霆轰击前方{atkpos}像素处，{atkrange}像素内的敌人眩晕{atk1}秒并受到{atk2}点伤害。",
    "e002": "在前方{atkpos}像素处燃起烈焰，持续灼烧{atkrange}像素内的敌人，每次造成{atk1}点伤害。",
    "e003": "向四周喷吐毒雾，{atkrange}像素内的敌人受到{atk1}点伤害，并在{atk2}秒内共损失{atk3}点生命。",
    "e004": "召唤龙卷风向前席卷，卷起沿途的敌人并造成{atk1}点伤害。",
    "e005": "召唤水龙护体，立即恢复{atk1}点生命。",
    "e006": "蓄力射出穿云箭，贯穿前方一路的敌人，每人受到{atk1}点伤害。",
    "e007": "枪阵破土而出，挑飞前方{atkrange}像素内的敌人并造成{atk1}点伤害。",
    "e008": "在前方{atkpos}像素处布下寒冰阵，冰封{atkrange}像素内的敌人{atk2}秒，寒冰阵威力{atk1}。",
    "e009": "横扫前方所有敌人",
    "e010": "横扫前方所有敌人",
    "e011": "横扫前方所有敌人",
}
DESC["e111"] = DESC["e002"]
DESC["e112"] = DESC["e008"]

SKILL_FIXED = [
    ("e001", "电闪雷鸣", "RockFall", "thunder,vertigo", "1", "0", "3", "80", "0", "57", "300", "300"),
    ("e002", "烈焰", "PhoenixSpell", "chant,fireball", "0", "3", "200", "0", "0", "64", "300", "300"),
    ("e003", "放毒", "PoidrtSpell", "poison,poison1", "0", "0", "90", "5", "100", "57", "380", "0"),
    ("e004", "龙卷风", "BigWind", "cyclone", "0", "0", "75", "0", "0", "64", "200", "600"),
    ("e005", "回血", "CureAll", "waterDragon", "0", "0", "90", "0", "0", "57", "0", "0"),
    ("e006", "穿云箭", "PenetrateArrow", "penetrateArrow", "0.8", "0", "100", "0", "0", "64", "1000", "0"),
    ("e007", "枪阵", "WhirlwindSpell", "spears,vertigo", "0", "0", "50", "0", "0", "57", "180", "200"),
    ("e008", "寒冰阵", "IceSpell", "ice", "0", "0", "50", "0", "0", "64", "350", "300"),
    ("e009", "大绝招", "UltimateSkill", "ultimateSkill", "0", "0", "50", "0", "0", "0", "1000", "0"),
    ("e010", "大绝招", "UltimateSkill", "ultimateSkill", "0", "0", "50", "0", "0", "0", "1000", "0"),
    ("e011", "大绝招", "UltimateSkill", "ultimateSkill", "0", "0", "50", "0", "0", "0", "1000", "0"),
    ("e111", "烈焰", "PhoenixSpell", "chant,fireball", "0", "3", "200", "0", "0", "64", "300", "300"),
    ("e112", "寒冰阵", "IceSpell", "ice", "0", "0", "50", "0", "0", "64", "350", "300"),
]
PLACEHOLDERS = {
    "e001": ["atkpos", "atkrange", "atk1", "atk2"],
    "e002": ["atkpos", "atkrange", "atk1"],
    "e003": ["atkrange", "atk1", "atk2", "atk3"],
    "e004": ["atk1"], "e005": ["atk1"], "e006": ["atk1"],
    "e007": ["atkrange", "atk1"],
    "e008": ["atkpos", "atkrange", "atk2", "atk1"],
    "e009": [], "e010": [], "e011": [],
    "e111": ["atkpos", "atkrange", "atk1"],
    "e112": ["atkpos", "atkrange", "atk2", "atk1"],
}


def skill_rows():
    rows = []
    for (i, n, cls, src, store, chant, a1, a2, a3, mp, rng, pos) in SKILL_FIXED:
        desc = DESC[i]
        for p in ("atk1", "atk2", "atk3", "atkpos", "atkrange"):
            assert ("{%s}" % p in desc) == (p in PLACEHOLDERS[i]), (i, p)
        assert "," not in desc
        rows.append({"id": i, "name": n, "classname": cls, "src": src, "desc": desc,
                     "storeTime": store, "chantTime": chant, "atk1": a1, "atk2": a2, "atk3": a3,
                     "mp": mp, "atkrange": rng, "atkpos": pos})
    return rows


SKILL_UP_COLS = ["id", "lv", "needGate", "needLvl", "atk1", "atk2", "atk3", "mp", "atkrange",
                 "atkpos", "costCoin", "costGold"]
SKILL_UP_HEAD = dict(id="ID", lv="技能等级", needGate="关卡要求", needLvl="等级要求", atk1="参数1",
                     atk2="参数2", atk3="参数3", mp="消耗能量", atkrange="作用范围", atkpos="发起位置",
                     costCoin="升级花费", costGold="升级花费(元宝)")

# Carried skills: (atk1 at level 1, rise per level, atk2, mp, atkrange, atkpos, price factor,
# hero level that unlocks it). Range and position are the ones the battle effect uses, so the
# description tells what the player sees; the cyclone starts close so that its 600 px run
# crosses the screen in front of the hero.
CARRIED = {
    "e004": (100, 25, 0, 64, 200, 100, 1.0, 1),
    "e005": (300, 50, 0, 57, 0, 0, 1.2, 3),
    "e006": (150, 40, 0, 64, 1000, 0, 1.5, 5),
    "e007": (120, 30, 0, 57, 180, 200, 1.8, 8),
    "e008": (50, 10, 3, 64, 350, 300, 2.2, 13),
}
ULTIMATES = {"e009": (300, 100), "e010": (400, 120), "e011": (350, 110)}


def e111_atk1(lv):
    return 15 if lv == 1 else 30 + 5 * (lv - 2)


# The enemy generals' special skills at the general's level: damage rising with
# the level from about a tenth of the base row's value; times, ranges and the
# energy cost as the base row gives them.
def general_skill_rows():
    rows = []
    for lv in LEVELS:
        rows.append({"id": "e001", "lv": lv, "needGate": -1, "needLvl": -1, "atk1": 1 + lv // 10,
                     "atk2": 40 + 12 * (lv - 1), "atk3": 0, "mp": 57, "atkrange": 300, "atkpos": 300,
                     "costCoin": -1, "costGold": -1})
    for lv in LEVELS:
        rows.append({"id": "e002", "lv": lv, "needGate": -1, "needLvl": -1, "atk1": 30 + 8 * (lv - 1),
                     "atk2": 0, "atk3": 0, "mp": 64, "atkrange": 300, "atkpos": 300,
                     "costCoin": -1, "costGold": -1})
    for lv in LEVELS:
        rows.append({"id": "e003", "lv": lv, "needGate": -1, "needLvl": -1, "atk1": 40 + 10 * (lv - 1),
                     "atk2": 5, "atk3": 50 + 12 * (lv - 1), "mp": 57, "atkrange": 380, "atkpos": 0,
                     "costCoin": -1, "costGold": -1})
    return rows


def skill_upgrade_rows():
    rows = []
    for sid, (a1, step, a2, mp, rng, pos, factor, born) in CARRIED.items():
        item = []
        for lv in LEVELS:
            if lv <= 14:
                coin, gold = round_to(S001_COIN[lv - 1] * factor, 50), -1
            elif lv <= 19:
                coin, gold = -1, math.ceil(S001_GOLD[lv - 15] * factor)
            else:
                coin, gold = -1, -1
            item.append({"id": sid, "lv": lv, "needGate": -1, "needLvl": min(20, max(born, lv)),
                         "atk1": a1 + step * (lv - 1), "atk2": a2, "atk3": 0, "mp": mp,
                         "atkrange": rng, "atkpos": pos, "costCoin": coin, "costGold": gold})
        check_level_rows(sid, item, mono=("atk1",))
        rows += item
    for sid, (a1, step) in ULTIMATES.items():
        item = [{"id": sid, "lv": lv, "needGate": -1, "needLvl": -1, "atk1": a1 + step * (lv - 1),
                 "atk2": 0, "atk3": 0, "mp": 0, "atkrange": 1000, "atkpos": 0,
                 "costCoin": -1, "costGold": -1} for lv in LEVELS]
        check_level_rows(sid, item, mono=("atk1",))
        rows += item
    for sid in ("e111", "e112"):
        item = []
        for lv in LEVELS:
            atk2, pos = (0, 300) if sid == "e111" else (3, 500)
            item.append({"id": sid, "lv": lv, "needGate": -1, "needLvl": -1, "atk1": e111_atk1(lv),
                         "atk2": atk2, "atk3": 0, "mp": 50, "atkrange": 300, "atkpos": pos,
                         "costCoin": -1, "costGold": -1})
        check_level_rows(sid, item, mono=("atk1",))
        rows += item
    rows += general_skill_rows()
    assert [r["atk1"] for r in rows if r["id"] == "e112"][:5] == [15, 30, 35, 40, 45]
    assert [r["atk1"] for r in rows if r["id"] == "e111"][-1] == 120
    return rows


# ---------------------------------------------------------------- counter rates

RESTRICTION_COLS = ["myid", "myname", "targetid", "targetname", "hurtrate"]
RESTRICTION_HEAD = dict(myid="我方士兵ID", myname="我方士兵类型", targetid="受击士兵ID",
                        targetname="受击士兵类型", hurtrate="伤害比例")


def restriction_rows():
    names = {r[0]: r[1] for r in SOLDIER_FIXED}
    table = {
        "s001": ("1", "0.75", "1.25"), "s002": ("1.25", "1", "0.75"), "s003": ("0.75", "1.25", "1"),
        "s004": ("1", "0.75", "1.25"), "s005": ("1.25", "1", "0.75"), "s006": ("0.75", "1.25", "1"),
    }
    rows = []
    for me, rates in table.items():
        targets = ("s004", "s005", "s006") if me <= "s003" else ("s001", "s002", "s003")
        for t, rate in zip(targets, rates):
            rows.append({"myid": me, "myname": names[me], "targetid": t, "targetname": names[t],
                         "hurtrate": rate})
    return rows


# ---------------------------------------------------------------- gates

TOLLGATE_COLS = ["id", "name", "src", "mapWidth", "lineWay", "taskDesc", "taskType", "param1",
                 "param2", "timelimit", "award", "awd1", "bLead", "needLvl"]
TOLLGATE_HEAD = dict(id="ID", name="关卡名", src="地图资源", mapWidth="地图宽度", lineWay="兵线的y坐标",
                     taskDesc="任务描述", taskType="任务类型", param1="任务参数1", param2="任务参数2",
                     timelimit="限定时间", award="通关奖励", awd1="首次通关奖励", bLead="是否允许带兵",
                     needLvl="等级要求")
TOLLGATE_FIXED = [
    ("1", "吕布", "map2", "2560", "414", "击退20个枪兵", "kill", "s004", "20", "0", "100,0,100", "150,2,200", "1"),
    ("2", None, "map2", "2560", "414", "摧毁敌方3个箭塔", "kill", "b004", "3", "0", "150,0,150", "225,2,300", "1"),
    ("3", "许褚", "map3", "2560", "390", "保护我方大本营不被击破", "protect", "b001", "1", "120", "200,0,200", "300,2,400", "1"),
    ("4", None, "map4", "2560", "400", "保护我方箭塔不被摧毁", "protect", "b004", "3", "120", "250,0,250", "375,2,500", "1"),
    ("5", "许褚", "map1", "2560", "400", "打败许褚", "kill", "h002", "1", "0", "300,0,300", "450,2,600", "1"),
    ("6", None, "map1", "2560", "400", "击退60个弓兵", "kill", "s005", "60", "0", "350,0,350", "525,2,700", "1"),
    ("7", None, "map1", "2560", "390", "摧毁对方大本营", "kill", "b005", "1", "180", "400,0,400", "600,2,800", "1"),
    ("8", "夏侯淳", "map4", "2560", "400", "打败夏侯淳", "kill", "h003", "1", "240", "450,0,450", "675,2,900", "10"),
    ("9", None, "map2", "2560", "414", "保护我方火塔不被摧毁", "protect", "b003", "2", "240", "500,0,500", "750,2,1000", "10"),
    ("10", None, "map4", "2560", "400", "120秒内击退50个弓兵", "kill", "s005", "50", "120", "550,0,550", "825,2,1100", "10"),
    ("11", None, "map2", "2560", "414", "摧毁对方大本营", "kill", "b005", "1", "180", "600,0,600", "900,2,1200", "10"),
    ("12", "夏侯淳", "map4", "2560", "400", "打败夏侯淳", "kill", "h003", "1", "180", "650,0,650", "975,2,1300", "10"),
    ("13", "张辽", "map3", "2560", "390", "击退150个枪兵", "kill", "s004", "150", "240", "700,0,700", "1050,2,1400", "15"),
    ("14", None, "map4", "2560", "400", "击破对方全部箭塔", "kill", "b004", "5", "240", "750,0,750", "1125,2,1500", "15"),
    ("15", "张辽", "map3", "2560", "390", "打败张辽", "kill", "h004", "1", "240", "800,0,800", "1200,2,1600", "15"),
    ("16", None, "map4", "2560", "400", "击退105个盾兵", "kill", "s006", "105", "240", "850,0,850", "1275,2,1700", "18"),
    ("17", None, "map3", "2560", "390", "保护我方大本营不被击破", "protect", "b001", "1", "90", "900,0,900", "1350,2,1800", "18"),
    ("18", "吕布", "map1", "2560", "360", "打败吕布", "kill", "h005", "1", "240", "950,0,950", "1425,2,1900", "18"),
    ("19", None, "map4", "2560", "400", "击退120个盾兵", "kill", "s006", "120", "240", "1000,0,1000", "1500,2,2000", "18"),
    ("20", "吕布", "map2", "2560", "414", "60秒内打败吕布", "kill", "h005", "1", "60", "1050,0,1050", "1575,2,2100", "18"),
]


def tollgate_rows():
    rows = []
    for (i, n, src, w, lane, task, ttype, p1, p2, limit, award, awd1, need) in TOLLGATE_FIXED:
        rows.append({"id": i, "name": n, "src": src, "mapWidth": w, "lineWay": lane, "taskDesc": task,
                     "taskType": ttype, "param1": p1, "param2": p2, "timelimit": limit,
                     "award": award, "awd1": awd1, "bLead": "true", "needLvl": need})
    return rows


OBJ_COLS = ["type", "gate", "id", "name", "level", "x", "y", "camp", "interval", "appear",
            "repeat", "sdNum", "scaleX"]
OBJ_HEAD = dict(type="物体类型", gate="关卡ID", id="物体ID", name="物体名称", level="物体等级",
                x="出生点X", y="出生点Y", camp="阵营", interval="刷兵时间", appear="单次出现时间",
                repeat="重复次数", sdNum="小兵数量", scaleX="是否翻转")

OBJ_NAMES = {"s004": "敌方枪兵", "s005": "敌方弓兵", "s006": "敌方盾兵", "h002": "许褚", "h003": "夏侯淳",
             "h004": "张辽", "h005": "吕布", "b001": "城门", "b005": "城门", "b003": "火塔",
             "b004": "箭塔"}

# The given rows of gates 1 and 2, column by column as in the table (None: absent).
GATE12_FIXED = [
    ("soldier", "1", "s004", "敌方枪兵", "1", "1500", None, "-1", "5", None, "1", "1", None),
    ("soldier", "1", "s004", "敌方枪兵", "1", "1000", None, "-1", "5", None, "1", "2", None),
    ("soldier", "1", "s004", "敌方枪兵", "1", "500", None, "-1", "5", None, "1", "1", None),
    ("soldier", "1", "s004", "敌方枪兵", "1", None, None, "-1", "5", None, "50", "2", None),
    ("soldier", "1", "s004", "敌方枪兵", "1", None, None, "-1", "5", "5", "50", "2", None),
    ("hero", "1", "h005", "吕布", "1", None, None, "-1", None, "35", "1", "1", None),
    ("building", "1", "b001", "城门", "1", "40", "420", "1", None, None, None, None, None),
    ("building", "1", "b005", "城门", "1", "50", "420", "-1", None, None, None, None, None),
    ("soldier", "2", "s004", "敌方枪兵", "1", "1200", None, "-1", "10", None, "1", "2", None),
    ("soldier", "2", "s004", "敌方枪兵", "1", "900", None, "-1", "10", "5", "2", "2", None),
    ("soldier", "2", "s005", "敌方弓兵", "1", "80", None, "-1", "10", "15", None, "2", None),
    ("building", "2", "b004", "箭塔", "1", "770", "490", "1", None, None, None, None, None),
    ("building", "2", "b004", "箭塔", "1", "1104", "480", "-1", None, None, None, None, "-1"),
    ("building", "2", "b004", "箭塔", "2", "700", "480", "-1", None, None, None, None, "-1"),
    ("building", "2", "b004", "箭塔", "3", "280", "485", "-1", None, None, None, None, "-1"),
    ("building", "2", "b001", "城门", "1", "40", "420", "1", None, None, None, None, None),
    ("building", "2", "b005", "城门", "1", "50", "420", "-1", None, None, None, None, None),
]


def soldier_obj(gate, uid, level, x=None, interval=None, appear=None, repeat=None, num=None):
    return {"type": "soldier", "gate": gate, "id": uid, "name": OBJ_NAMES[uid], "level": level,
            "x": x, "camp": -1, "interval": interval, "appear": appear, "repeat": repeat,
            "sdNum": num}


def general_obj(gate, uid, level, appear, x=None):
    return {"type": "hero", "gate": gate, "id": uid, "name": OBJ_NAMES[uid], "level": level,
            "x": x, "camp": -1, "appear": appear, "repeat": 1, "sdNum": 1}


def building_obj(gate, uid, level, x, y, camp, scale=None):
    return {"type": "building", "gate": gate, "id": uid, "name": OBJ_NAMES[uid], "level": level,
            "x": x, "y": y, "camp": camp, "scaleX": scale}


def castles(gate, level, enemy=None):
    return [building_obj(gate, "b001", level, 40, 420, 1), building_obj(gate, "b005", enemy or level, 50, 420, -1)]


# From gate 8 on the general a gate asks for comes in late and behind the
# hero, near the hero's own castle, while the gate's soldiers keep coming
# from the front: a hero who only presses on never meets him, and the time
# spent turning back is what the clock takes from the player (the general's
# duel itself stays a fight the hero can win with his soldiers beside him).
FLANK = 2260


def chapter(gate):
    return (gate - 1) // 5 + 1


def gate_objects(g):
    """Spawn list of gate g (3 to 20). Enemy x counts from the right end of the map."""
    s = str(g)
    c = chapter(g)
    lv = g  # enemy soldiers and generals are listed at the gate's number (Lü Bu below it)
    if g == 3:
        return [soldier_obj(s, "s004", 3, 1350, 6, num=2), soldier_obj(s, "s004", 3, 1050, 10, num=2),
                soldier_obj(s, "s005", 3, 850, 10, num=2), general_obj(s, "h002", 2, 10)] + castles(s, 1)
    if g == 4:
        return [soldier_obj(s, "s004", 4, 1300, 4, num=3), soldier_obj(s, "s005", 4, 1100, 6, num=2),
                building_obj(s, "b004", 2, 1193, 490, 1), building_obj(s, "b004", 2, 845, 490, 1),
                building_obj(s, "b004", 2, 494, 490, 1)] + castles(s, 1)
    if g == 5:
        return [soldier_obj(s, "s004", 4, 1200, 8, num=2), soldier_obj(s, "s005", 4, 1400, 6, num=3),
                general_obj(s, "h002", 7, 15)] + castles(s, 1)
    if g == 6:
        return [soldier_obj(s, "s005", lv, 1300, 5, num=3),
                soldier_obj(s, "s005", lv, 1000, 6, appear=5, num=3),
                soldier_obj(s, "s004", lv, 1150, 2, num=6),
                soldier_obj(s, "s006", lv, 1100, 3, appear=6, num=5)] + castles(s, c)
    if g == 7:
        return [soldier_obj(s, "s004", lv, 1300, 8, num=2), soldier_obj(s, "s005", lv, 1000, 12, num=1),
                building_obj(s, "b004", 2, 600, 480, -1, -1)] + castles(s, c)
    if g == 8:
        return [soldier_obj(s, "s004", lv, 1300, 8, num=2), soldier_obj(s, "s006", lv, 1100, 12, num=1),
                soldier_obj(s, "s005", lv, 1000, 6, num=3), general_obj(s, "h003", 14, 100, x=FLANK)] + castles(s, c)
    if g == 9:
        return [soldier_obj(s, "s004", lv, 1300, 3, num=5), soldier_obj(s, "s005", lv, 1000, 4, num=2),
                soldier_obj(s, "s006", lv, 1100, 3, appear=8, num=4),
                building_obj(s, "b003", 3, 700, 480, 1), building_obj(s, "b003", 3, 1000, 480, 1)] + castles(s, c)
    if g == 10:
        # archers above the gate's level in thick waves: the jade weapon's splash
        # fells a wave together, a hero whose items stayed at level 1 is shot down
        return [soldier_obj(s, "s005", lv + 2, 1300, 6, num=6),
                soldier_obj(s, "s005", lv + 1, 1000, 8, appear=4, num=3),
                soldier_obj(s, "s005", lv + 1, 1150, 10, appear=5, num=3)] + castles(s, c)
    if g == 11:
        return [soldier_obj(s, "s004", lv, 1300, 5, num=4), soldier_obj(s, "s005", lv, 1000, 12, num=1),
                soldier_obj(s, "s006", lv, 1100, 5, appear=10, num=3),
                building_obj(s, "b004", 8, 800, 480, -1, -1),
                building_obj(s, "b004", 8, 500, 480, -1, -1)] + castles(s, c, enemy=9)
    if g == 12:
        # the lane a level up, so the fight before the general needs the levels bought
        return [soldier_obj(s, "s004", lv + 1, 1300, 8, num=3), soldier_obj(s, "s005", lv + 1, 1000, 6, num=3),
                soldier_obj(s, "s006", lv + 1, 1100, 14, num=1), general_obj(s, "h003", 18, 90, x=FLANK)] + castles(s, c)
    if g == 13:
        return [soldier_obj(s, "s004", lv, None, 1.7, num=4),
                soldier_obj(s, "s004", lv, None, 1.5, appear=4, num=4),
                soldier_obj(s, "s005", lv, 1300, 12, num=1),
                general_obj(s, "h004", 9, 60)] + castles(s, c)
    if g == 14:
        towers = [building_obj(s, "b004", 9, x, 480, -1, -1) for x in (1200, 1000, 800, 600, 400)]
        return [soldier_obj(s, "s004", lv, 1400, 6, num=3),
                soldier_obj(s, "s006", lv, 1300, 8, num=1)] + towers + castles(s, c)
    if g == 15:
        return [soldier_obj(s, "s004", lv, 1300, 8, num=2), soldier_obj(s, "s005", lv, 1000, 8, num=2),
                soldier_obj(s, "s006", lv, 1100, 12, num=1), general_obj(s, "h004", 18, 130, x=FLANK)] + castles(s, c)
    if g == 16:
        return [soldier_obj(s, "s006", lv, 1300, 4, num=4),
                soldier_obj(s, "s006", lv, 1000, 3, appear=5, num=2),
                soldier_obj(s, "s005", lv, 1150, 25, num=1)] + castles(s, c)
    if g == 17:
        return [soldier_obj(s, "s004", lv, 900, 4, num=4), soldier_obj(s, "s005", lv, 800, 10, num=2),
                soldier_obj(s, "s006", lv, 1000, 6, appear=6, num=2)] + castles(s, c)
    if g == 18:
        return [soldier_obj(s, "s004", lv, 1300, 6, num=3), soldier_obj(s, "s005", lv, 1000, 8, num=1),
                soldier_obj(s, "s006", lv, 1100, 12, num=1), general_obj(s, "h005", 8, 130, x=FLANK)] + castles(s, c)
    if g == 19:
        return [soldier_obj(s, "s006", lv, None, 3.5, num=4),
                soldier_obj(s, "s006", lv, None, 3, appear=4, num=2),
                soldier_obj(s, "s005", lv, 1150, 20, num=1)] + castles(s, c)
    if g == 20:
        return [general_obj(s, "h005", 7, 24, x=FLANK), soldier_obj(s, "s005", lv, 1300, 6, appear=2, num=1),
                soldier_obj(s, "s004", lv, 1300, 10, num=1),
                soldier_obj(s, "s005", lv, 1100, 12, num=1)] + castles(s, c)
    raise ValueError(g)


def spawned_by(row, t):
    """Units a spawn row has put on the field after t seconds of battle time."""
    appear = float(row["appear"]) if row.get("appear") is not None else 3.0
    interval = float(row["interval"]) if row.get("interval") is not None else 0.0
    repeat = int(row["repeat"]) if row.get("repeat") is not None else -1
    num = int(row["sdNum"]) if row.get("sdNum") is not None else 1
    if t < appear:
        return 0
    waves = int((t - appear) // (appear + interval)) + 1
    if repeat >= 0:
        waves = min(waves, repeat)
    return waves * num


def tollgate_object_rows():
    rows = [dict(zip(OBJ_COLS, r)) for r in GATE12_FIXED]
    for g in range(3, 21):
        rows += gate_objects(g)
    check_gates(rows)
    return rows


def check_gates(rows):
    gates = {r[0]: r for r in TOLLGATE_FIXED}
    general_ids = {r[1]: r[0] for r in HERO_FIXED if r[0] not in ("h001", "h012", "h013")}
    for g in range(1, 21):
        s = str(g)
        objs = [r for r in rows if r["gate"] == s]
        gid, gname, _, _, _, _, ttype, p1, p2, limit = gates[s][:10]
        p2, limit = int(p2), float(limit)
        assert any(r["id"] == "b001" and int(r["camp"]) == 1 for r in objs), s
        assert any(r["id"] == "b005" and int(r["camp"]) == -1 for r in objs), s
        if gname:
            assert any(r["type"] == "hero" and r["id"] == general_ids[gname] for r in objs), s
        counted = [r for r in objs if r["id"] == p1]
        if ttype == "protect":
            mine = [r for r in counted if int(r["camp"]) == 1]
            assert len(mine) >= p2 and len(mine) == len(counted), s
            continue
        if p1.startswith("b"):
            assert len(counted) >= p2, s
            continue
        # units must be on the field with time left to fight them
        horizon = limit - 30 if limit > 0 else 3600
        assert sum(spawned_by(r, horizon) for r in counted) >= p2, s
    # enemy soldier rows step back at most a level from one gate to the next
    # (a gate may send its soldiers a level or two above its number)
    last = 0
    for g in range(1, 21):
        lvls = [int(r["level"]) for r in rows if r["gate"] == str(g) and r["type"] == "soldier"]
        assert min(lvls) >= last - 1, g
        last = max(lvls)


# ---------------------------------------------------------------- story lines

TALK = [
    ("3", "何方鼠辈！&#xA;竟敢闯我许褚的营寨！", "h002", "-1"),
    ("3", "许褚休要猖狂！今日便叫你见识我的枪法！", "me", "1"),
    ("5", "上回让你侥幸逃脱，这次定要取你首级！", "h002", "-1"),
    ("5", "败军之将，何足言勇！放马过来！", "me", "1"),
    ("8", "我乃夏侯淳！小子报上名来！", "h003", "-1"),
    ("8", "无名小卒而已，只为取你项上人头！", "me", "1"),
    ("12", "上次是我大意，今日必报一箭之仇！", "h003", "-1"),
    ("12", "手下败将，再来多少次也是一样！", "me", "1"),
    ("13", "张辽在此！尔等速速退去！", "h004", "-1"),
    ("15", "想不到你能闯到这里，可惜到此为止了！", "h004", "-1"),
    ("15", "张辽！今日便是你败亡之时！", "me", "1"),
]


def stage_talk_rows():
    rows = []
    for gate, text, who, camp in TALK:
        text = text.replace("&#xA;", "\n")
        assert "," not in text
        rows.append({"gate": gate, "jsonTalk": text, "who": who, "camp": camp})
    return rows


# ---------------------------------------------------------------- unlocks, settings, tips

UNLOCK_COLS = ["id", "name", "bornGate", "bornLevel"]
UNLOCK_HEAD = dict(id="ID", name="名字", bornGate="解锁关卡", bornLevel="解锁等级")
UNLOCK_FIXED = [
    ("s001", "枪兵", "-1", "-1"), ("s002", "弓兵", "5", "-1"), ("s003", "盾兵", "7", "-1"),
    ("w001", "武器1", "-1", "-1"), ("w002", "武器2", "-1", "4"), ("w003", "武器3", "-1", "10"),
    ("w004", "武器4", "-1", "-1"), ("w005", "武器5", "-1", "4"),
    ("e001", "电闪雷鸣", "-1", "-1"), ("e002", "烈焰", "-1", "-1"), ("e003", "放毒", "-1", "-1"),
    ("e004", "龙卷风", "-1", "1"), ("e005", "回血", "-1", "3"), ("e006", "穿云箭", "-1", "5"),
    ("e007", "枪阵", "-1", "8"), ("e008", "寒冰阵", "-1", "13"), ("e009", "大绝招", "-1", "-1"),
]

SETTING_COLS = ["id", "name", "data"]
SETTING_HEAD = dict(id="ID", name="字段描述", data="字段数据")
SETTING_FIXED = [
    ("001", "游戏币复活花费", "100,500"),
    ("002", "复活次数上限", "5"),
    ("003", "怒气值增加参数1", "2"),
    ("004", "怒气值增加参数2", "1.5"),
    ("005", "怒气值增加参数3", "5"),
    ("006", "被打增加怒气值", "5"),
    ("007", "主角1的开启花费（无），type，数值", "1,0"),
    ("008", "主角2的开启花费（玉璧）", "2,15"),
    ("009", "主角3的开启花费（无）", "1,0"),
    ("010", "伤害浮动范围", "0.9,1.15"),
    ("011", "简单，中等，困难-血量系数", "1,1.3,2"),
    ("012", "简单，中等，困难-攻击系数", "1,1.2,1.3"),
    ("013", "能量值回复时间间隔", "200"),
    ("014", "能量值回复数值", "1"),
    ("015", "剧情的自动播放时间（单位:s）", "10"),
    ("016", "玩家初始游戏币数量", "2000"),
    ("017", "玩家初始游玉璧数量", "10"),
    # the operator's contact lines: placeholders, not real numbers
    ("018", "客服q群", "000000000"),
    ("019", "客服电话", "000-00000000"),
]

TIP_FIXED = [
    ("001", "主角{}级解锁"), ("002", "完成{}关解锁"), ("003", "请先卸下其他兵种！"),
    ("004", "需要英雄达到{}级！"), ("005", "需要通过第{}关！"), ("006", "玉璧不足，要去商店购买吗？"),
    ("007", "金币不足，要去商店购买吗？"), ("008", "请先卸下其他技能！"), ("009", "请先通过上一关！"),
    ("010", "体力不足，要去商店购买吗？"), ("011", "无网络连接，请查看您的网络。"), ("012", "未知错误。"),
    ("013", "再按一次返回键退出游戏。"), ("014", "测试中……"),
    ("101", "敌方箭塔射程很远，带上兵士一起推进，摧毁箭塔更轻松。"),
    ("102", "升级武器能大幅提升攻击力，高级武器还附带暴击和溅射。"),
    ("103", "技能等级越高威力越大，记得常去技能界面升级。"),
    ("104", "出征前别忘了带兵，兵士会源源不断地赶来支援。"),
    ("105", "兵种相克：枪兵克盾兵，盾兵克弓兵，弓兵克枪兵。"),
    ("106", "金币不够用时，可以重玩已通过的关卡赚取金币。"),
    ("107", "关注游戏官方频道，第一时间获取活动消息。"),
    ("108", "关注官方频道参与活动，赢取玉璧奖励。"),
]

# ---------------------------------------------------------------- names

GIVEN_NAMES = (
    "伟,芳,娜,敏,静,丽,强,磊,军,洋,勇,艳,杰,娟,涛,明,超,秀兰,霞,平,刚,桂英,华,建华,"
    "建国,志强,子龙,文,斌,浩,宇,鹏,辉,玲,婷,雪,琳,晨,欣,博,凯,帆,阳,颖,倩,瑶,佳,鑫,"
    "子涵,梓轩,浩然,宇轩,子墨,思远,文博,天佑,俊杰,嘉怡,雨涵,诗琪,梦瑶,晓东,晓明,志明,"
    "国栋,德华,少华,云飞,长青,怀远,承志,仲谋,孟德,玄德,伯言"
).split(",")

SURNAMES = (
    "王,李,张,刘,陈,杨,黄,赵,吴,周,徐,孙,马,朱,胡,郭,何,高,林,罗,郑,梁,谢,宋,唐,许,韩,冯,"
    "邓,曹,彭,曾,肖,田,董,袁,潘,于,蒋,蔡,余,杜,叶,程,苏,魏,吕,丁,任,沈,姚,卢,姜,崔,钟,谭,"
    "陆,汪,范,金,石,廖,贾,夏,韦,付,方,白,邹,孟,熊,秦,邱,江,尹,薛,闫,段,雷,侯,龙,史,陶,黎,"
    "贺,顾,毛,郝,龚,邵,万,钱,严,覃,武,戴,莫,孔,向,汤,常,温,康,施,文,牛,樊,葛,邢,安,齐,易,"
    "乔,伍,庞,颜,倪,庄,聂,章,鲁,岳,翟,殷,詹,申,欧,耿,关,兰,焦,俞,左,柳,甘,祝,包,宁,尚,符,"
    "舒,阮,柯,纪,梅,童,凌,毕,单,季,裴,霍,涂,成,苗,谷,盛,曲,翁,冉,骆,蓝,路,游,辛,靳,管,柴,"
    "蒙,鲍,华,喻,祁,蒲,房,滕,屈,饶,解,牟,艾,尤,阳,时,穆,农,司,卓,古,吉,缪,简,车,项,连,芦,"
    "麦,褚,娄,窦,戚,岑,景,党,宫,费,卜,冷,晏,席,卫,米,柏,宗,瞿,桂,全,佟,应,臧,闵,苟,邬,边,"
    "卞,姬,师,和,仇,栾,隋,商,刁,沙,荣,巫,寇,桑,郎,甄,丛,仲,虞,敖,巩,明,佘,池,查,麻,苑,迟,"
    "邝,官,封,谈,匡,鞠,惠,荆,乐,冀,郁,胥,南,班,储,原,栗,燕,楚,鄢,劳,谌,奚,皮,粟,冼,蔺,楼,"
    "盘,满,闻,位,厉,伊,仝,区,郜,海,阚,花,权,强,帅,屠,豆,朴,盖,练,廉,禹,井,祖,漆,巴,丰,支,"
    "卿,国,狄,平,计,索,宣,晋,相,初,门,云,容,敬,来,扈,晁,芮,都,普,阙,浦,戈,伏,鹿,薄,邸,雍,"
    "辜,羊,阿,乌,母,裘,亓,修,邰,赫,杭,况,那,宿,鲜,印,逯,隆,茹,诸,战,慕,危,玉,银,亢,嵇,公,"
    "哈,湛,宾,戎,勾,茅,利,於,呼,居,揭,干,但,尉,冶,斯,元,束,檀,衣,信,展,阴,昝,智,幸,奉,植,"
    "衡,富,尧,闭,由,欧阳,司马,上官,诸葛,东方,皇甫,尉迟,公孙,慕容,长孙,夏侯,令狐,宇文,司徒,"
    "西门,独孤,南宫,端木,百里,呼延"
).split(",")


def name_rows():
    assert len(GIVEN_NAMES) >= 50 and len(SURNAMES) >= 100
    for lst in (GIVEN_NAMES, SURNAMES):
        assert all(n and n.strip() == n for n in lst)
        assert len(set(lst)) == len(lst), [n for n in lst if lst.count(n) > 1]
    return [{"firstName": ",".join(GIVEN_NAMES), "lastName": ",".join(SURNAMES)}]


# ---------------------------------------------------------------- goods and ranking sample

GOODS_COLS = ["id", "name", "desc", "type1", "type2", "type3", "src"]
GOODS_FIXED = [
    ("g1", "新手礼包", "获得8000金币和8玉璧", "8000", "8", "-1", "shop/good7"),
    ("g2", "大力丸", "恢复30点体力", "-1", "-1", "30", "shop/good2"),
    ("g3", "小玉璧包", "获得5玉璧", "-1", "5", "-1", "shop/good3"),
    ("g4", "大玉璧包", "获得50玉璧", "-1", "50", "-1", "shop/good4"),
    ("g5", "小红包", "获得5000金币", "5000", "-1", "-1", "shop/good5"),
    ("g6", "大红包", "获得50000金币", "50000", "-1", "-1", "shop/good6"),
]

RANK_COLS = ["rank", "id", "name", "portraitId", "level", "score"]


def rank_rows():
    people = ["赵子龙", "李云飞", "王浩然", "张俊杰", "刘文博", "陈思远", "杨天佑", "黄承志",
              "周怀远", "吴长青"]
    rows = []
    for i, n in enumerate(people):
        rows.append({"rank": i + 1, "id": "sample%02d" % (i + 1), "name": n,
                     "portraitId": (i * 7) % 29 + 1, "level": 20 - i, "score": 60 - 3 * i})
    return rows


# ---------------------------------------------------------------- main

def build(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    write_table(out_dir, "building", "buildings", "node", BUILDING_COLS, building_rows(), BUILDING_HEAD)
    write_table(out_dir, "buildingUpgrade", "buildingUpgrades", "level", ["id", "lv", "atk", "def", "hp"],
                building_upgrade_rows(), dict(id="ID", lv="等级", atk="攻击力", hp="生命值", **{"def": "防御值"}))
    write_table(out_dir, "soldier", "soldier", "node", UNIT_COLS, soldier_rows(), UNIT_HEAD)
    write_table(out_dir, "soldierUpgrade", "soldierUpgrades", "level", SOLDIER_UP_COLS,
                soldier_upgrade_rows(), SOLDIER_UP_HEAD)
    write_table(out_dir, "hero", "heros", "node", UNIT_COLS, hero_rows(), dict(UNIT_HEAD, dazhao="武将大招"))
    write_table(out_dir, "heroUpgrade", "heroUpgrades", "level", HERO_UP_COLS, hero_upgrade_rows(),
                HERO_UP_HEAD)
    write_table(out_dir, "weapon", "equipment", "node", WEAPON_COLS, weapon_rows(), WEAPON_HEAD)
    write_table(out_dir, "weaponUpgrade", "weaponUpgrades", "level", WEAPON_UP_COLS,
                weapon_upgrade_rows(), WEAPON_UP_HEAD)
    write_table(out_dir, "skill", "skills", "skill", SKILL_COLS, skill_rows(), SKILL_HEAD)
    write_table(out_dir, "skillUpgrade", "skillUpgrades", "level", SKILL_UP_COLS, skill_upgrade_rows(),
                SKILL_UP_HEAD)
    write_table(out_dir, "restriction", "restriction", "node", RESTRICTION_COLS, restriction_rows(),
                RESTRICTION_HEAD)
    write_table(out_dir, "tollgate", "mission", "gate", TOLLGATE_COLS, tollgate_rows(), TOLLGATE_HEAD)
    write_table(out_dir, "tollgateObject", "gate", "object", OBJ_COLS, tollgate_object_rows(), OBJ_HEAD)
    write_table(out_dir, "stageTalk", "stageTalk", "node", ["gate", "jsonTalk", "who", "camp"],
                stage_talk_rows())
    write_table(out_dir, "unlock", "unlocks", "unlock", UNLOCK_COLS,
                [dict(zip(UNLOCK_COLS, r)) for r in UNLOCK_FIXED], UNLOCK_HEAD)
    write_table(out_dir, "setting", "settings", "node", SETTING_COLS,
                [dict(zip(SETTING_COLS, r)) for r in SETTING_FIXED], SETTING_HEAD)
    write_table(out_dir, "publicTip", "settings", "node", ["id", "data"],
                [{"id": i, "data": d} for i, d in TIP_FIXED])
    write_table(out_dir, "name", "name", "item", ["firstName", "lastName"], name_rows())
    write_table(out_dir, "goods", "goods", "good", GOODS_COLS,
                [dict(zip(GOODS_COLS, r)) for r in GOODS_FIXED])
    write_table(out_dir, "rankList", "rankings", "ranking", RANK_COLS, rank_rows())


def main(argv):
    out_dir = argv[1] if len(argv) > 1 else DEFAULT_OUT
    build(out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
