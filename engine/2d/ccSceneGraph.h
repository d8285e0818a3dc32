// Nodes, scenes, layers, actions, events, menus.
#pragma once
