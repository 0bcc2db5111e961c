#!/usr/bin/env python3
"""Writes the seed inputs of the tree-log fuzz target into fuzz/corpus/treeLog.

Each seed is one byte n, n bytes of browser commands, then a tree-log file: a
128-byte header (FEN length, FEN, zeros, flag byte) and 16-byte big-endian
records, a start record when a node opens and an end record when it closes.
"""
import os
import struct

START_FEN = b"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


def square(text):
    return (ord(text[0]) - ord("a")) + 8 * (ord(text[1]) - ord("1"))


def packed(move):
    if move == "null":
        return 0
    if move == "----":
        return 1 | 1 << 6
    promotion = {"q": 2, "r": 3, "b": 4, "n": 5}.get(move[4:], 0)
    if promotion and move[3] == "1":
        promotion += 6  # a black piece
    return square(move[0:2]) | square(move[2:4]) << 6 | promotion << 12


class Tree:
    def __init__(self, fen=START_FEN):
        self.records = []
        self.open = []
        self.header = bytes([len(fen)]) + fen + bytes(126 - len(fen)) + b"\0"
        self.completed = {}

    def begin(self, move, alpha=-32000, beta=32000, depth=1):
        index = len(self.records)
        parent = self.open[-1] if self.open else -1
        self.records.append([-1, parent, packed(move), alpha, beta, len(self.open), depth])
        self.open.append(index)
        return index

    def end(self, score, score_type=0, eval_score=0, key=0x123456789ABC):
        start = self.open.pop()
        index = len(self.records)
        self.records.append(struct.pack(">ihhhHI", start, score, score_type, eval_score,
                                        key >> 32, key & 0xFFFFFFFF))
        self.completed[start] = index
        return index

    def data(self, complete=False):
        out = bytearray(self.header)
        if complete:
            out[127] = 0x80  # as the completion pass leaves it; bit 0x80 alone counts
        for i, record in enumerate(self.records):
            if isinstance(record, bytes):
                out += record
            else:
                end_index = self.completed.get(i, -1) if complete else -1
                out += struct.pack(">iiHhhbb", end_index, *record[1:])
        return bytes(out)


def seed(commands, data):
    return bytes([len(commands)]) + commands + data


def main():
    directory = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "treeLog")
    os.makedirs(directory, exist_ok=True)

    tree = Tree()
    tree.begin("e2e4", depth=3)
    tree.begin("e7e5", depth=2)
    tree.begin("g1f3")
    tree.end(-20, 2, -15)
    tree.end(20, 1, 10)
    tree.begin("d7d5", depth=2)
    tree.end(-35)
    tree.begin("d7d5", depth=2)
    tree.end(-35)
    tree.begin("----")
    tree.end(0)
    tree.end(35, 0, 25)
    tree.begin("d2d4", depth=3)
    tree.begin("null")
    tree.end(5, 2)
    tree.end(-5)
    tree.begin("g1f3", depth=3)  # left open: the search was stopped

    promotion = Tree(b"8/P6k/8/8/8/8/6Kp/8 w - - 0 1")
    promotion.begin("a7a8q")
    promotion.begin("h2h1n")
    promotion.end(-900)
    promotion.end(900)

    browse = b"d\nl\nlb\nn\np\nh\nhp\nu\n?\ne2e4\nd7d5\nd 0 1\n\n3\nu 2\nh 0x123456789abc\nq\n"
    seeds = {
        "fresh": seed(browse, tree.data()),
        "completed": seed(browse, tree.data(complete=True)),
        "promotion": seed(b"d\nd\nn\np\nl\nlb\nu 9\nq\n", promotion.data()),
        "headerOnly": seed(b"l\nd\nh\n", tree.header),
        "truncated": seed(b"d\n", tree.data()[:128 + 16 * 3 + 5]),
    }
    for name, data in seeds.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
