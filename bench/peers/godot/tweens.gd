# N spatial nodes, each moved by a long translation tween of one Tween node.
extends "res://common.gd"

func _init():
	read_args()
	var tween = Tween.new()
	root.add_child(tween)
	for i in range(n):
		var node = Spatial.new()
		root.add_child(node)
		tween.interpolate_property(node, "translation", Vector3(), Vector3(i, 1, 2), 1000000.0)
	tween.start()

func _idle(_delta):
	count_frame("ns_per_tween")
	return false
