# Shared by the measuring scripts: the size asked for on the command line and a frame timer.
extends SceneTree

var n = 1000
var frames = 300
var _frame = 0
var _t0 = 0

func read_args():
	# The server build sleeps between frames unless told not to; we want frames back to back.
	OS.low_processor_usage_mode_sleep_usec = 0
	for a in OS.get_cmdline_args():
		if a.begins_with("--n="):
			n = int(a.substr(4))
		elif a.begins_with("--frames="):
			frames = int(a.substr(9))

# Call from _idle: skips 30 warm-up frames, then prints the nanoseconds per item per frame.
func count_frame(label):
	_frame += 1
	if _frame == 30:
		_t0 = OS.get_ticks_usec()
	elif _frame == 30 + frames:
		var us = OS.get_ticks_usec() - _t0
		print(label, " ", us * 1000.0 / frames / n)
		quit()
