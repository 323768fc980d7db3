# N nodes whose script has a trivial _process (adds the frame time to a field).
extends "res://common.gd"

func _init():
	read_args()
	var s = GDScript.new()
	s.source_code = "extends Node\nvar x = 0.0\nfunc _process(delta):\n\tx += delta\n"
	s.reload()
	for i in range(n):
		var node = Node.new()
		node.set_script(s)
		root.add_child(node)

func _idle(_delta):
	count_frame("ns_per_tick")
	return false
