// engine part being written
