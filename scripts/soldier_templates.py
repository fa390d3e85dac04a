#!/usr/bin/env python3
# Writes the armed characters' shared pieces into the soldier templates (content/templates/soldier*.json):
# the AI's tuning and sounds, the gun (NPCAttack) with its muzzle flash, the run, aim and hit clips of
# the animator, and the ally (faction 1) and rogue (faction 3) variants made from the enemy soldier.
# Run from the repository root; running it again gives the same files.
import json, copy
def find(o,name):
    if o.get('name')==name: return o
    for c in o.get('children',[]):
        r=find(c,name)
        if r: return r
def key(t,v): return {"time":t,"value":v}
RUN={"name":"run","length":0.62,"wrapMode":"loop","tracks":[
 {"path":"Hips/ThighL","property":"rotation","keys":[key(0,[-45,0,0]),key(0.31,[40,0,0]),key(0.62,[-45,0,0])]},
 {"path":"Hips/ThighR","property":"rotation","keys":[key(0,[40,0,0]),key(0.31,[-45,0,0]),key(0.62,[40,0,0])]},
 {"path":"Hips/ThighL/ShinL","property":"rotation","keys":[key(0,[15,0,0]),key(0.15,[70,0,0]),key(0.31,[10,0,0]),key(0.62,[15,0,0])]},
 {"path":"Hips/ThighR/ShinR","property":"rotation","keys":[key(0,[10,0,0]),key(0.31,[15,0,0]),key(0.46,[70,0,0]),key(0.62,[10,0,0])]},
 {"path":"Hips/Chest","property":"rotation","keys":[key(0,[12,4,0]),key(0.31,[12,-4,0]),key(0.62,[12,4,0])]},
 {"path":"Hips","property":"position","keys":[key(0,[0,0.93,0]),key(0.15,[0,0.98,0]),key(0.31,[0,0.93,0]),key(0.46,[0,0.98,0]),key(0.62,[0,0.93,0])]}]}
# Rifle to the shoulder, both arms forward; a kick at the shot (0.35 s) and a settle.
AIM_ARMS=[("Hips/Chest/UpperArmR",[-78,0,-8]),("Hips/Chest/UpperArmR/ForearmR",[-25,0,0]),
          ("Hips/Chest/UpperArmL",[-85,0,32]),("Hips/Chest/UpperArmL/ForearmL",[-20,0,0])]
AIM={"name":"aim","length":2.0,"wrapMode":"clampForever","tracks":[
 {"path":p,"property":"rotation","keys":[key(0,v),key(2.0,v)]} for p,v in AIM_ARMS]+[
 {"path":"Hips/Chest/Rifle","property":"position","keys":[key(0,[0.1,0.3,0.32]),key(0.35,[0.1,0.3,0.32]),key(0.38,[0.1,0.31,0.26]),key(0.55,[0.1,0.3,0.32]),key(2.0,[0.1,0.3,0.32])]},
 {"path":"Hips/Chest/Rifle","property":"rotation","keys":[key(0,[0,0,0]),key(0.35,[0,0,0]),key(0.38,[-7,0,0]),key(0.55,[0,0,0]),key(2.0,[0,0,0])]},
 {"path":"Hips/Chest","property":"rotation","keys":[key(0,[0,0,0]),key(0.35,[0,0,0]),key(0.4,[-3,0,0]),key(0.6,[0,0,0]),key(2.0,[0,0,0])]}]}
HIT={"name":"hit","length":0.4,"wrapMode":"clampForever","tracks":[
 {"path":"Hips/Chest","property":"rotation","keys":[key(0,[0,0,0]),key(0.1,[-14,6,0]),key(0.4,[0,0,0])]},
 {"path":"Hips/Chest/Head","property":"rotation","keys":[key(0,[0,0,0]),key(0.1,[-18,0,0]),key(0.4,[0,0,0])]}]}
MUZZLE={"name":"MuzzleFlash","position":[0,0.015,0.47],"scale":[0.11,0.11,0.22],"components":[
 {"type":"MeshRenderer","mesh":"Sphere","material":{"color":[1,0.85,0.35],"emission":[1,0.75,0.3],"unlit":True,"additive":True}}]}

def dress(path, faction, camo=None, out=None, extra_ai=None, icon=None, name=None):
    d=json.load(open(path))
    if name: d['name']=name
    root=d['name']
    ai=[c for c in d['components'] if c['type']=='AI'][0]
    ai.update({"factionNum":faction,"useMecanim":True,"runSpeed":4,"walkSpeed":1.2,
      "footSteps":["footstep_dirt","footstep_stone"],"walkStepTime":0.55,"runStepTime":0.32,"footStepVol":0.5,
      "tauntSnds":["soldier_taunt"],"alertSnds":["soldier_alert"],"tauntChance":0.25,"tauntDelay":4,"listenRange":20,
      "objectWithAnims":"/%s/Model"%root})
    if extra_ai: ai.update(extra_ai)
    comps=[c for c in d['components'] if c['type']!='NPCAttack']
    idx=[i for i,c in enumerate(comps) if c['type']=='AI'][0]
    comps.insert(idx+1,{"type":"NPCAttack","muzzleFlash":"/%s/Model/Hips/Chest/Rifle/MuzzleFlash"%root,
        "firesnd":"gunshot_rifle","damage":6,"inaccuracy":0.45,"fireRate":0.12})
    d['components']=comps
    for c in d['components']:
        for k,v in list(c.items()):
            if isinstance(v,str) and v.startswith('/Soldier/'): c[k]='/'+root+v[len('/Soldier'):]
    rifle=find(d,'Rifle')
    rifle['children']=[c for c in rifle['children'] if c['name']!='MuzzleFlash']+[copy.deepcopy(MUZZLE)]
    model=find(d,'Model')
    anim=[c for c in model['components'] if c['type']=='Animator'][0]
    anim['clips']=[c for c in anim['clips'] if c['name'] not in ('run','aim','hit')]+[RUN,AIM,HIT]
    for s in anim['states']:
        if s['name']=='Run': s['clip']='run'; s.pop('speed',None)
        if s['name']=='Attack': s['clip']='aim'; s['loop']=False
    if not any(s['name']=='hit' for s in anim['states']): anim['states'].append({"name":"hit","clip":"hit","loop":False})
    if camo:
        def paint(o):
            for c in o.get('components',[]):
                m=c.get('material')
                if m and m.get('texture')=='Camo': m['color']=camo
            for ch in o.get('children',[]): paint(ch)
        paint(d)
    # Fix references inside children too.
    def refs(o):
        for c in o.get('components',[]):
            for k,v in list(c.items()):
                if isinstance(v,str) and (v=='/Soldier' or v.startswith('/Soldier/')): c[k]='/'+root+v[len('/Soldier'):]
        for ch in o.get('children',[]): refs(ch)
    refs(d)
    if icon:
        mm=find(d,'MapMark')
        if mm: mm['components'][0]['icon']=icon
    if out: d['comment']=COMMENTS[name]
    if faction==1:
        # An ally walks at the player's side: its health bar would fill the view.
        d['children']=[c for c in d['children'] if c.get('name')!='powerbar']
    json.dump(d,open(out or path,'w'),indent=1)
    open(out or path,'a').write('\n')

T='content/templates/'
COMMENTS={'Ally':'A friendly soldier (faction 1) in blue-grey camouflage: fights factions 2 and 3 and the walking dead, never the player; the player orders it with the use action (follow / stay) and sends it where the use ray meets the ground. Otherwise the enemy soldier: ragdoll parts, rifle, muzzle flash.',
 'Rogue':'A soldier of faction 3 in brown camouflage: fights everyone but its own (factions 1 and 2 and the player). Otherwise the enemy soldier.'}
dress(T+'soldier.json',2)
dress(T+'soldier_animated.json',2)
dress(T+'soldier_swap.json',2)
dress(T+'soldier.json',1,icon='ally',camo=[0.3,0.38,0.5],out=T+'soldier_ally.json',name='Ally',
      extra_ai={"followOnUse":True,"followFx1":"soldier_ack","followFx2":"soldier_ack","stayFx1":"soldier_hold","stayFx2":"soldier_hold",
                "moveToFx1":"soldier_ack","moveToFx2":"soldier_ack","jokeFx":"soldier_taunt","ignoreFriendlyFire":True,"tauntSnds":[],"alertSnds":[]})
dress(T+'soldier.json',3,camo=[0.5,0.36,0.28],out=T+'soldier_rogue.json',name='Rogue')
