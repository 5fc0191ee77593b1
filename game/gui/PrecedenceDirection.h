#pragma once

// Directions of the remote's arrows. A focus group's change signal carries
// only Up or Down.
enum class PrecedenceDirection { Up, Down, Left, Right, None };
