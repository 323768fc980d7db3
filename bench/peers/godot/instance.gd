# Instancing a packed scene of 320 nodes (a 2D canvas of controls and a 3D branch, about the mix
# of the game's match scene) and freeing it again, n times; prints milliseconds per instance.
extends "res://common.gd"

func _init():
	read_args()
	var top = Node.new()
	var world = Spatial.new()
	var ui = Control.new()
	top.add_child(world)
	world.owner = top
	top.add_child(ui)
	ui.owner = top
	var made = 3
	while made < 320:
		var group = Spatial.new() if made % 2 == 0 else Control.new()
		var parent = world if made % 2 == 0 else ui
		parent.add_child(group)
		group.owner = top
		made += 1
		for j in range(9):
			if made >= 320:
				break
			var child = Spatial.new() if made % 2 == 0 else Label.new()
			group.add_child(child)
			child.owner = top
			made += 1
	var packed = PackedScene.new()
	packed.pack(top)
	top.free()
	for i in range(5):
		var warm = packed.instance()
		root.add_child(warm)
		warm.free()
	var t0 = OS.get_ticks_usec()
	for i in range(n):
		var inst = packed.instance()
		root.add_child(inst)
		inst.free()
	print("ms_per_instance ", (OS.get_ticks_usec() - t0) / 1000.0 / n)
	quit()
