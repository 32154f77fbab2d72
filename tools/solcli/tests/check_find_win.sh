#!/bin/sh
# The win finder on a small table the greedy players lose: their heaviest
# first move drops the two of hearts where no card comes back from, so the
# ace and the three reach the foundation and the two never does. The search
# finds the win, a second run writes the identical game, the game replays to
# a win, the search in stages names its beam in the command it writes, and
# with too small a budget the finder reports no win, exits 1 and writes
# nothing.
set -eu
solcli="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out/data"
cat >"$out/data/trap.def" <<'DEF'
<SPIEL NAME="TRAP" ANZAHL_KARTEN="3" KARTEN_FARBE="HERZ" KARTEN_WERT="k3">
	<STAPEL NAME="F" STAPELTYP="BASIS" IS_ZIELSTAPEL="1" ACCEPT_KARTEN_FARBE="VORHERIGE" ACCEPT_KARTEN_WERT="VORHERIGE_PLUS" ACCEPT_KARTEN_WERT_LEER="ASS" CAN_MOVE_STAPEL="0" POSITION_REL="0 0">
		<ANORDNUNG NAME="A" DELTA_VISIBLE="0 0" DELTA_INVISIBLE="0 0" DELTA_SELECT="0 0"/>
		<QUELLSTAPEL> "|T1|" "|T2|" "|T3|" </QUELLSTAPEL>
	</STAPEL>
	<STAPEL NAME="X" CAN_MOVE_STAPEL="0" ACCEPT_KARTEN_FARBE_LEER="ALLES" ACCEPT_KARTEN_WERT_LEER="ALLES" POSITION_REL="1.2 0">
		<ANORDNUNG NAME="A" DELTA_VISIBLE="0 0.2"/>
		<QUELLSTAPEL> "|T1|" "|T2|" "|T3|" </QUELLSTAPEL>
	</STAPEL>
	<STAPEL NAME="T1" INIT_KARTEN_SICHTBAR="2" MOVE_STAPEL_MAX_SIZE="0" ACCEPT_KARTEN_FARBE="NICHTS" ACCEPT_KARTEN_FARBE_LEER="NICHTS" POSITION_REL="0 1.2">
		<ANORDNUNG NAME="A" DELTA_VISIBLE="0 1.2">
			<WUENSCHE>
				<WUNSCH POSITION="0" WERT="ASS"/>
				<WUNSCH POSITION="1" WERT="2"/>
			</WUENSCHE>
		</ANORDNUNG>
		<ZIELSTAPEL> "|F|" "|X|" "|T2|" </ZIELSTAPEL>
	</STAPEL>
	<STAPEL NAME="T2" MOVE_STAPEL_MAX_SIZE="0" ACCEPT_KARTEN_FARBE="NICHTS" ACCEPT_KARTEN_FARBE_LEER="ALLES" ACCEPT_KARTEN_WERT_LEER="ALLES" POSITION_REL="1.2 1.2">
		<ANORDNUNG NAME="A" DELTA_VISIBLE="0 1.2"/>
		<QUELLSTAPEL> "|T1|" "|T3|" </QUELLSTAPEL>
		<ZIELSTAPEL> "|F|" "|X|" </ZIELSTAPEL>
	</STAPEL>
	<STAPEL NAME="T3" INIT_KARTEN_SICHTBAR="1" MOVE_STAPEL_MAX_SIZE="0" ACCEPT_KARTEN_FARBE="NICHTS" ACCEPT_KARTEN_FARBE_LEER="NICHTS" POSITION_REL="2.4 1.2">
		<ANORDNUNG NAME="A" DELTA_VISIBLE="0 1.2"/>
		<ZIELSTAPEL> "|F|" "|X|" "|T2|" </ZIELSTAPEL>
	</STAPEL>
</SPIEL>
DEF
"$solcli" --root "$out" --greedy --mouse data/trap.def 1 | grep -q '^stuck after'
"$solcli" --root "$out" --find-win data/trap.def --from 1 --to 1 --budget 200 --out "$out/first.txt" | tee "$out/log.txt"
grep -q '^game 1: won by the search' "$out/log.txt"
"$solcli" --root "$out" --find-win data/trap.def --from 1 --to 1 --budget 200 --out "$out/second.txt" >/dev/null
cmp "$out/first.txt" "$out/second.txt"
head -1 "$out/first.txt" | grep -q '^# data/trap.def game 1: a win found by solcli --find-win data/trap.def --from 1 --budget 200$'
"$solcli" --root "$out" --script "$out/first.txt" data/trap.def 1 | tail -1 | grep -q '^won after '
# The search in stages names its beam in the command it writes.
"$solcli" --root "$out" --find-win data/trap.def --from 1 --to 1 --budget 200 --stages 4 --out "$out/staged.txt" >/dev/null
head -1 "$out/staged.txt" | grep -q '^# data/trap.def game 1: a win found by solcli --find-win data/trap.def --from 1 --budget 200 --stages 4$'
if "$solcli" --root "$out" --find-win data/trap.def --from 1 --to 1 --budget 2 --out "$out/none.txt" >"$out/log.txt"; then
    echo "a budget of 2 steps found a win"
    exit 1
fi
grep -q '^no win from game 1 to 1' "$out/log.txt"
test ! -e "$out/none.txt"
