"""What the engine's Decimal arithmetic must give, worked out by Python's decimal module.

Reads lines "A B" of two numbers written in decimal and prints, for each, the sum, the
difference, the product and the quotient as the engine writes a Decimal ("-12.50", no
negative zero), or "none" for a result refused (a whole part past 38 digits, a divisor of
zero). The rule: a sum keeps the places of the operand with more, a product those of both, a
quotient 28 without trailing zeros; each as many of them as fit, 28 at most and fewer where
the whole part leaves less of the 38 digits, the last rounded half away from zero.
"""

import sys
from decimal import ROUND_HALF_UP, Context, Decimal, Inexact, setcontext

MOST_DIGITS = 38
MOST_PLACES = 28
# Wide enough that sums and products are exact (the trap says so), and a quotient carries
# far more digits than any result keeps.
EXACT = Context(prec=400, traps=[Inexact])
WIDE = Context(prec=400)
# abs(), powers and the rest take the current context: its 28 digits would round them.
setcontext(WIDE)


def places_of(number):
    return max(0, -number.as_tuple().exponent)


def text(number):
    written = format(number, "f")
    return written[1:] if number.is_zero() and written.startswith("-") else written


def fits(number, places):
    return abs(number).scaleb(places) < Decimal(10) ** MOST_DIGITS


def rounded(exact, places_wanted):
    magnitude = abs(exact)
    whole = len(str(int(magnitude))) if magnitude >= 1 else 0
    if whole > MOST_DIGITS:
        return None
    for places in range(min(places_wanted, MOST_PLACES, MOST_DIGITS - whole), -1, -1):
        result = exact.quantize(Decimal(1).scaleb(-places), ROUND_HALF_UP)
        if fits(result, places):
            return result
    return None


def written(result, trimmed=False):
    if result is None:
        return "none"
    if trimmed:
        result = Decimal(0) if result.is_zero() else result.normalize()
    return text(result)


def results(a, b):
    places = max(places_of(a), places_of(b))
    yield written(rounded(EXACT.add(a, b), places))
    yield written(rounded(EXACT.subtract(a, b), places))
    yield written(rounded(EXACT.multiply(a, b), places_of(a) + places_of(b)))
    yield "none" if b.is_zero() else written(rounded(a / b, MOST_PLACES), trimmed=True)


for line in sys.stdin:
    a, b = (Decimal(part) for part in line.split())
    print(" ".join(results(a, b)))
