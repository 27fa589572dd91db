"""Tarvic's score server: the site the game's online tables and ghosts come from."""
