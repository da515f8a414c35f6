#!/usr/bin/env python3
"""Writes questions/quantitative_generated.json: problem-solving and data
sufficiency questions made from templates with a fixed random seed, so the
output is the same on every run. Each question keeps its template name and
parameters; tests/server/tst_server_demo_questions.cpp recomputes every answer
from them with code of its own.

Run from anywhere:  python3 content/demo/tools/make_quantitative.py
"""

import itertools
import json
import math
import random
from fractions import Fraction
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "questions" / "quantitative_generated.json"
rng = random.Random(20240611)

DS_CHOICES = [
    "Statement (1) by itself is enough to answer the question, but statement (2) by itself is not.",
    "Statement (2) by itself is enough to answer the question, but statement (1) by itself is not.",
    "The two statements together are enough, but neither statement by itself is.",
    "Each statement by itself is enough to answer the question.",
    "The two statements together are still not enough to answer the question.",
]


def number_text(value):
    value = Fraction(value)
    if value.denominator == 1:
        return str(value.numerator)
    as_decimal = float(value)
    if round(as_decimal, 2) == as_decimal:
        return ("%.2f" % as_decimal).rstrip("0")
    return "%d/%d" % (value.numerator, value.denominator)


def five_choices(answer, wrong, fmt="{}"):
    """The answer and four distinct wrong values, in ascending order."""
    answer = Fraction(answer)
    values = []
    for value in wrong:
        value = Fraction(value)
        if value != answer and value not in values and value > 0:
            values.append(value)
    step = max(1, abs(answer) // 10 or 1)
    offset = 1
    while len(values) < 4:
        for candidate in (answer + step * offset, answer - step * offset):
            if candidate > 0 and candidate != answer and candidate not in values and len(values) < 4:
                values.append(candidate)
        offset += 1
    values = values[:4] + [answer]
    values.sort()
    texts = [fmt.format(number_text(v)) for v in values]
    texts = [text.replace("1 hours", "1 hour") if text == "1 hours" else text for text in texts]
    return texts, values.index(answer) + 1


def ps(number, template, subject, level, params, text, answer, wrong, explanation, fmt="{}"):
    choices, correct = five_choices(answer, wrong, fmt)
    return {
        "number": number, "section": "q", "type": "ps", "subject": subject, "level": level,
        "text": text, "choices": choices, "correct": correct, "explanation": explanation,
        "template": template, "params": params,
    }


# ---- problem solving --------------------------------------------------------

def percent_chain():
    price = rng.choice([80, 120, 160, 200, 240, 400])
    up, down = rng.choice([(25, 20), (50, 20), (20, 25), (10, 10), (25, 40), (50, 50)])
    final = Fraction(price * (100 + up) * (100 - down), 10000)
    return dict(template="percent_chain", subject="Arithmetic", level=3,
                params={"price": price, "up": up, "down": down},
                text=f"A jacket cost ${price}. The shop raised the price by {up} percent and later lowered the new price by {down} percent. What was the final price of the jacket?",
                answer=final, wrong=[price, price * (100 + up - down) / 100, price * (100 + up) / 100, price * (100 - down) / 100],
                fmt="${}",
                explanation=f"After the rise the price is {price} x {100 + up}/100 = {number_text(Fraction(price * (100 + up), 100))} dollars. Lowering that by {down} percent leaves {number_text(Fraction(price * (100 + up), 100))} x {100 - down}/100 = {number_text(final)} dollars. The two percentages do not simply cancel or add, because they are taken of different amounts.")


def average_needed():
    n = rng.choice([3, 4, 5])
    mean = rng.choice([70, 75, 78, 80, 82])
    target = mean + rng.choice([2, 3, 4])
    needed = target * (n + 1) - n * mean
    return dict(template="average_needed", subject="Statistics", level=2,
                params={"tests": n, "mean": mean, "target": target},
                text=f"Mira's average score on her first {n} tests was {mean}. What score must she get on test number {n + 1} to raise her average over all {n + 1} tests to {target}?",
                answer=needed, wrong=[target, target + (target - mean), needed - n, needed + n],
                explanation=f"All {n + 1} scores must add up to {n + 1} x {target} = {(n + 1) * target}. The first {n} add up to {n} x {mean} = {n * mean}, so the last score must be {(n + 1) * target} - {n * mean} = {needed}.")


def linear_equation():
    a = rng.choice([2, 3, 4, 5, 6, 7])
    x = rng.choice([3, 4, 5, 6, 8, 9, 11, 12])
    b = rng.choice([5, 7, 9, 13, 15])
    c = a * x + b
    return dict(template="linear_equation", subject="Algebra", level=1,
                params={"a": a, "b": b, "c": c},
                text=f"If {a}x + {b} = {c}, what is the value of x?",
                answer=x, wrong=[Fraction(c + b, a), c - b, x + 1, x - 1],
                explanation=f"Take {b} from both sides: {a}x = {c - b}. Divide both sides by {a}: x = {x}.")


def work_together():
    h1, h2 = rng.choice([(3, 6), (4, 12), (6, 12), (10, 15), (12, 24), (20, 30), (6, 30), (12, 36)])
    together = Fraction(h1 * h2, h1 + h2)
    return dict(template="work_together", subject="Word Problems", level=3,
                params={"first": h1, "second": h2},
                text=f"One pump can fill a tank in {h1} hours and a second pump can fill it in {h2} hours. Working together at these rates, how many hours do the two pumps need to fill the empty tank?",
                answer=together, wrong=[Fraction(h1 + h2, 2), h2 - h1, Fraction(h1 + h2, 4), h1 - 1],
                fmt="{} hours",
                explanation=f"In one hour the pumps fill 1/{h1} + 1/{h2} of the tank, which is {number_text(Fraction(h1 + h2, h1 * h2))} of it. The whole tank therefore takes 1 / ({number_text(Fraction(h1 + h2, h1 * h2))}) = {number_text(together)} hours. Averaging the two times is a common mistake: the faster pump does more of the work.")


def rectangle_area():
    length = rng.choice([8, 9, 10, 12, 14, 15])
    width = rng.choice([3, 4, 5, 6, 7])
    perimeter = 2 * (length + width)
    return dict(template="rectangle_area", subject="Geometry", level=2,
                params={"perimeter": perimeter, "length": length},
                text=f"A rectangle has a perimeter of {perimeter} metres and a length of {length} metres. What is its area, in square metres?",
                answer=length * width, wrong=[length * (perimeter // 2), perimeter * length // 4, length * (perimeter - 2 * length), (length + 1) * width],
                explanation=f"Half the perimeter is the length plus the width: {perimeter // 2} = {length} + width, so the width is {width} metres. The area is {length} x {width} = {length * width} square metres.")


def round_trip_speed():
    v1, v2 = rng.choice([(30, 60), (40, 60), (20, 30), (45, 90), (60, 90), (40, 120)])
    mean = Fraction(2 * v1 * v2, v1 + v2)
    return dict(template="round_trip_speed", subject="Word Problems", level=4,
                params={"out": v1, "back": v2},
                text=f"A cyclist rides from her home to a lake at {v1} km per hour and rides home along the same road at {v2} km per hour. What is her average speed for the whole trip, in km per hour?",
                answer=mean, wrong=[Fraction(v1 + v2, 2), v2 - v1, Fraction(v1 + v2, 2) + 5, v1 + 5],
                explanation=f"Call the distance d. The trip out takes d/{v1} hours and the trip back d/{v2} hours, so the whole trip of 2d takes d/{v1} + d/{v2} hours. The average speed is 2d divided by that time: 2 x {v1} x {v2} / ({v1} + {v2}) = {number_text(mean)} km per hour. It is below the plain average of {number_text(Fraction(v1 + v2, 2))} because more of the time is spent at the slower speed.")


def exponent_product():
    a, b, c = rng.choice([(5, 4, 3), (7, 2, 4), (6, 6, 5), (3, 8, 2), (9, 3, 7)])
    x = a + b - c
    return dict(template="exponent_product", subject="Algebra", level=2,
                params={"a": a, "b": b, "c": c},
                text=f"If 3@+{a} x 3@+{b} / 3@+{c} = 3@+n , what is the value of n?",
                answer=x, wrong=[a * b - c, a + b + c, Fraction(a * b, c), x + 2],
                explanation=f"Multiplying powers of the same base adds the exponents and dividing subtracts them: n = {a} + {b} - {c} = {x}.")


def ratio_share():
    a, b = rng.choice([(2, 3), (3, 5), (4, 5), (5, 7), (3, 4)])
    total = (a + b) * rng.choice([6, 8, 9, 12, 15])
    larger = total * max(a, b) // (a + b)
    return dict(template="ratio_share", subject="Arithmetic", level=2,
                params={"first": a, "second": b, "total": total},
                text=f"Two partners share a profit of ${total} in the ratio {a} : {b}. How many dollars does the partner with the larger share receive?",
                answer=larger, wrong=[total - larger, total * max(a, b) // 10, larger + (a + b), total // 2],
                fmt="${}",
                explanation=f"The ratio splits the profit into {a} + {b} = {a + b} equal parts of {total} / {a + b} = {total // (a + b)} dollars. The larger share is {max(a, b)} parts: {max(a, b)} x {total // (a + b)} = {larger} dollars.")


def median_list():
    size = rng.choice([6, 7, 8])
    values = rng.sample(range(2, 40), size)
    ordered = sorted(values)
    if size % 2:
        median = Fraction(ordered[size // 2])
    else:
        median = Fraction(ordered[size // 2 - 1] + ordered[size // 2], 2)
    mean = Fraction(sum(values), size)
    listed = ", ".join(str(v) for v in values)
    how = (f"the middle value is the {size // 2 + 1}th, {number_text(median)}" if size % 2 else
           f"the median is the average of the two middle values, ({ordered[size // 2 - 1]} + {ordered[size // 2]}) / 2 = {number_text(median)}")
    return dict(template="median_list", subject="Statistics", level=1 if size % 2 else 3,
                params={"values": values},
                text=f"What is the median of the following numbers?\n{listed}",
                answer=median, wrong=[values[size // 2], mean, ordered[size // 2 - 1] if size % 2 else ordered[size // 2], median + 2],
                explanation=f"In order the numbers are {', '.join(str(v) for v in ordered)}. There are {size} of them, so {how}.")


def sequence_term():
    first = rng.choice([2, 3, 5, 7])
    step = rng.choice([3, 4, 6])
    k = rng.choice([8, 10, 12, 15])
    term = first + (k - 1) * step
    return dict(template="sequence_term", subject="Algebra", level=2,
                params={"first": first, "step": step, "term": k},
                text=f"In a sequence a@-1 = {first} and a@-n = a@-n-1 + {step} for every n greater than 1. What is a@-{k} ?",
                answer=term, wrong=[first + k * step, k * step, term - step + 1, first * k],
                explanation=f"Each term is {step} more than the one before, so a@-{k} is the first term plus {k - 1} steps: {first} + {k - 1} x {step} = {term}.")


def circle_area():
    r = rng.choice([3, 4, 5, 6, 7, 9])
    return dict(template="circle_area", subject="Geometry", level=3,
                params={"circumference": 2 * r},
                text=f"A circle has a circumference of {2 * r}π centimetres. What is its area, in square centimetres?",
                answer=r * r, wrong=[4 * r * r, 2 * r, r * r // 2 or 1, 2 * r * r],
                fmt="{}π",
                explanation=f"The circumference is 2πr, so 2πr = {2 * r}π and r = {r}. The area is πr@+2 = {r * r}π square centimetres.")


def simple_interest():
    principal = rng.choice([500, 800, 1200, 2000, 2500])
    rate = rng.choice([3, 4, 5, 6])
    years = rng.choice([2, 3, 4, 5])
    total = principal + principal * rate * years // 100
    return dict(template="simple_interest", subject="Arithmetic", level=2,
                params={"principal": principal, "rate": rate, "years": years},
                text=f"An account pays simple interest of {rate} percent a year. If ${principal} is deposited and nothing is taken out, how many dollars does the account hold after {years} years?",
                answer=total, wrong=[principal * rate * years // 100, principal + principal * rate // 100, total + principal * rate // 100, principal * (100 + rate * years) // 50],
                fmt="${}",
                explanation=f"Each year the account earns {rate} percent of {principal}, which is {principal * rate // 100} dollars. In {years} years that is {principal * rate * years // 100} dollars, so the account holds {principal} + {principal * rate * years // 100} = {total} dollars.")


def consecutive_sum():
    count = rng.choice([4, 5, 6, 7])
    start = rng.choice([8, 11, 14, 17, 23])
    total = sum(range(start, start + count))
    return dict(template="consecutive_sum", subject="Algebra", level=4,
                params={"count": count, "sum": total},
                text=f"The sum of {count} consecutive integers is {total}. What is the largest of them?",
                answer=start + count - 1, wrong=[start, start + count, Fraction(total, count), start + count - 2],
                explanation=f"Call the smallest integer m. The sum is m + (m + 1) + ... + (m + {count - 1}) = {count}m + {count * (count - 1) // 2}. So {count}m = {total - count * (count - 1) // 2}, m = {start}, and the largest is {start} + {count - 1} = {start + count - 1}.")


def mixture():
    x, a, y, b = rng.choice([(30, 20, 20, 45), (40, 10, 10, 60), (20, 30, 30, 40), (60, 15, 20, 35), (10, 50, 40, 25)])
    result = Fraction(x * a + y * b, x + y)
    return dict(template="mixture", subject="Word Problems", level=5,
                params={"firstLitres": x, "firstPercent": a, "secondLitres": y, "secondPercent": b},
                text=f"A chemist mixes {x} litres of a solution that is {a} percent acid with {y} litres of a solution that is {b} percent acid. What percent of the mixture is acid?",
                answer=result, wrong=[Fraction(a + b, 2), a + b, result + 5, Fraction(x * a + y * b, 100)],
                fmt="{} percent",
                explanation=f"The first solution holds {number_text(Fraction(x * a, 100))} litres of acid and the second {number_text(Fraction(y * b, 100))} litres, {number_text(Fraction(x * a + y * b, 100))} litres in all, in {x + y} litres of mixture. That is {number_text(Fraction(x * a + y * b, 100))} / {x + y} = {number_text(result)} percent. The plain average of the two percentages would ignore the different amounts.")


def committees():
    n, k = rng.choice([(6, 2), (7, 3), (8, 3), (9, 2), (10, 3), (6, 4)])
    answer = math.comb(n, k)
    return dict(template="committees", subject="Arithmetic", level=4,
                params={"people": n, "chosen": k},
                text=f"In how many different ways can a committee of {k} be chosen from a club of {n} members, if the order of choosing does not matter?",
                answer=answer, wrong=[math.perm(n, k), n * k, answer * 2, n ** 2],
                explanation=f"There are {n} x ... x {n - k + 1} = {math.perm(n, k)} ordered ways to pick {k} members, and each committee is counted once for each of the {math.factorial(k)} orders of its members. So there are {math.perm(n, k)} / {math.factorial(k)} = {answer} committees.")


def root_difference():
    r1, r2 = rng.choice([(7, 2), (9, 4), (6, -1), (8, -3), (5, -5), (11, 3)])
    s, p = r1 + r2, r1 * r2
    sign_s = f"- {s}x" if s > 0 else (f"+ {-s}x" if s < 0 else "")
    sign_p = f"+ {p}" if p > 0 else f"- {-p}"
    equation = f"x@+2 {sign_s} {sign_p} = 0".replace("  ", " ")
    return dict(template="root_difference", subject="Algebra", level=5,
                params={"sum": s, "product": p},
                text=f"The equation {equation} has two solutions. What is the larger solution minus the smaller one?",
                answer=r1 - r2, wrong=[abs(s), abs(p), r1 + abs(r2) + 2, r1],
                explanation=f"The equation factors as (x - {r1})(x {'+' if r2 < 0 else '-'} {abs(r2)}) = 0, so the solutions are {r1} and {r2}. Their difference is {r1} - ({r2}) = {r1 - r2}.")


PS_TEMPLATES = [percent_chain, average_needed, linear_equation, work_together, rectangle_area,
                round_trip_speed, exponent_product, ratio_share, median_list, sequence_term,
                circle_area, simple_interest, consecutive_sum, mixture, committees, root_difference]


# ---- data sufficiency ------------------------------------------------------

def sufficiency(domain, question, first, second):
    """The choice (1..5) a brute force over the domain gives."""
    def answers(condition):
        found = {question(point) for point in domain if condition(point)}
        return found
    both = answers(lambda p: first(p) and second(p))
    assert both, "the statements contradict each other"
    one, two = len(answers(first)) == 1, len(answers(second)) == 1
    if one and two:
        return 4
    if one:
        return 1
    if two:
        return 2
    return 3 if len(both) == 1 else 5


PAIRS = list(itertools.product(range(-60, 61), repeat=2))


def ds_sum_difference():
    x, y = rng.choice([(9, 5), (12, 4), (15, -3), (7, 11), (20, 6)])
    s, d = x + y, x - y
    text = f"What is the value of x?\n(1) x + y = {s}\n(2) x - y = {d}"
    return dict(template="ds_sum_difference", subject="Algebra", level=2, params={"sum": s, "difference": d},
                text=text, domain=PAIRS, question=lambda p: p[0],
                first=lambda p: p[0] + p[1] == s, second=lambda p: p[0] - p[1] == d,
                explanation=f"Statement (1) alone allows x = {x}, y = {y} but also x = {x + 1}, y = {y - 1}, so it is not enough; statement (2) alone has the same problem. Together, adding the two equations gives 2x = {s + d}, so x = {x}. The statements are enough together but not alone.")


def ds_square_or_linear():
    n = rng.choice([4, 6, 7, 9])
    a, b = rng.choice([(3, 5), (2, 9), (5, 1)])
    text = f"n is a positive integer. What is the value of n?\n(1) {a}n + {b} = {a * n + b}\n(2) n@+2 = {n * n}"
    return dict(template="ds_square_or_linear", subject="Algebra", level=3, params={"a": a, "b": b, "c": a * n + b, "square": n * n},
                text=text, domain=[(v,) for v in range(1, 61)], question=lambda p: p[0],
                first=lambda p: a * p[0] + b == a * n + b, second=lambda p: p[0] * p[0] == n * n,
                explanation=f"Statement (1) is a linear equation with the single solution n = {n}, so it is enough. Statement (2) gives n = {n} or n = -{n}, but n is positive, so n = {n}: enough as well. Each statement alone answers the question.")


def ds_product_or_linear():
    x, y = rng.choice([(4, 6), (3, 8), (6, 2), (12, 2)])
    add = rng.choice([5, 9, 13])
    text = f"What is the value of x?\n(1) xy = {x * y}\n(2) x + {add} = {x + add}"
    return dict(template="ds_product_or_linear", subject="Algebra", level=1, params={"product": x * y, "add": add, "total": x + add},
                text=text, domain=PAIRS, question=lambda p: p[0],
                first=lambda p: p[0] * p[1] == x * y, second=lambda p: p[0] + add == x + add,
                explanation=f"Statement (1) fits x = {x}, y = {y} and also x = {y}, y = {x} (and negative pairs), so it is not enough. Statement (2) gives x = {x + add} - {add} = {x} at once. Only statement (2) is needed.")


def ds_is_greater():
    d = rng.choice([3, 5, 8])
    s = d + rng.choice([8, 12, 16])  # same parity as d, so whole numbers fit both
    text = f"Is x greater than y?\n(1) x - y = {d}\n(2) x + y = {s}"
    return dict(template="ds_is_greater", subject="Algebra", level=2, params={"difference": d, "sum": s},
                text=text, domain=PAIRS, question=lambda p: p[0] > p[1],
                first=lambda p: p[0] - p[1] == d, second=lambda p: p[0] + p[1] == s,
                explanation=f"Statement (1) says x is {d} more than y, so the answer is yes whatever the numbers are: enough. Statement (2) fits x = {s}, y = 0 (yes) and x = 0, y = {s} (no): not enough. Statement (1) alone answers the question.")


def ds_same_equation():
    s = rng.choice([8, 12, 17])
    k = rng.choice([2, 3, 5])
    text = f"What is the value of x?\n(1) x + y = {s}\n(2) {k}x + {k}y = {k * s}"
    return dict(template="ds_same_equation", subject="Algebra", level=3, params={"sum": s, "factor": k},
                text=text, domain=PAIRS, question=lambda p: p[0],
                first=lambda p: p[0] + p[1] == s, second=lambda p: k * p[0] + k * p[1] == k * s,
                explanation=f"Statement (2) is statement (1) multiplied by {k}, so together they still say only that x + y = {s}. Both x = 0, y = {s} and x = 1, y = {s - 1} fit, so the statements together are not enough.")


def ds_ages():
    ben = rng.choice([6, 8, 9, 12])
    k = rng.choice([2, 3, 4])
    ann = k * ben
    text = f"Ann is older than Ben. How old is Ann?\n(1) Ann is {k} times as old as Ben.\n(2) Together Ann and Ben are {ann + ben} years old."
    domain = [(a, b) for a in range(1, 101) for b in range(1, 101) if a > b]
    return dict(template="ds_ages", subject="Word Problems", level=3, params={"times": k, "total": ann + ben},
                text=text, domain=domain, question=lambda p: p[0],
                first=lambda p: p[0] == k * p[1], second=lambda p: p[0] + p[1] == ann + ben,
                explanation=f"Statement (1) allows Ann {k * 10} and Ben 10, or Ann {k * 11} and Ben 11, so it is not enough. Statement (2) allows many splits of {ann + ben} years. Together: Ann = {k} x Ben and Ann + Ben = {ann + ben}, so {k + 1} x Ben = {ann + ben}, Ben is {ben} and Ann is {ann}.")


def ds_remainder():
    r = rng.choice([5, 7, 10, 11])
    text = f"n is a positive integer less than 100. What is the remainder when n is divided by 6?\n(1) When n is divided by 12, the remainder is {r}.\n(2) When n is divided by 4, the remainder is {r % 4}."
    return dict(template="ds_remainder", subject="Arithmetic", level=4, params={"byTwelve": r, "byFour": r % 4},
                text=text, domain=[(v,) for v in range(1, 100)], question=lambda p: p[0] % 6,
                first=lambda p: p[0] % 12 == r, second=lambda p: p[0] % 4 == r % 4,
                explanation=remainder_explanation(r))


def remainder_explanation(r):
    fits = [n for n in range(1, 100) if n % 4 == r % 4]
    first = fits[0]
    second = next(n for n in fits if n % 6 != first % 6)
    return (f"Statement (1): n = 12k + {r}, and since 12k is a multiple of 6, n leaves the same remainder "
            f"by 6 as {r}, which is {r % 6}: enough. Statement (2) fits n = {first} (remainder {first % 6}) "
            f"and n = {second} (remainder {second % 6}), so it is not enough.")


def ds_mean():
    s = rng.choice([14, 20, 26])
    z = rng.choice([4, 7, 10])
    text = f"What is the average (arithmetic mean) of x, y and z?\n(1) x + y = {s}\n(2) z = {z}"
    triples = list(itertools.product(range(0, 41), repeat=3))
    return dict(template="ds_mean", subject="Statistics", level=2, params={"sum": s, "z": z},
                text=text, domain=triples, question=lambda p: Fraction(p[0] + p[1] + p[2], 3),
                first=lambda p: p[0] + p[1] == s, second=lambda p: p[2] == z,
                explanation=f"The average is (x + y + z) / 3, so we need the sum of all three. Statement (1) leaves z open and statement (2) leaves x + y open, so neither is enough alone. Together the sum is {s} + {z} = {s + z} and the average is {number_text(Fraction(s + z, 3))}.")


DS_TEMPLATES = [ds_sum_difference, ds_square_or_linear, ds_product_or_linear, ds_is_greater,
                ds_same_equation, ds_ages, ds_remainder, ds_mean]


def ds(number, made):
    correct = sufficiency(made["domain"], made["question"], made["first"], made["second"])
    return {
        "number": number, "section": "q", "type": "ds", "subject": made["subject"], "level": made["level"],
        "text": made["text"], "choices": DS_CHOICES, "correct": correct, "explanation": made["explanation"],
        "template": made["template"], "params": made["params"],
    }


def main():
    questions = []
    number = 1001
    seen = set()

    def fresh(template):
        # Draw again until the parameters differ from every earlier question.
        while True:
            made = template()
            key = (made["template"], json.dumps(made["params"], sort_keys=True))
            if key not in seen:
                seen.add(key)
                return made

    for round_ in range(3):
        for template in PS_TEMPLATES:
            made = fresh(template)
            questions.append(ps(number, made["template"], made["subject"], made["level"], made["params"],
                                made["text"], made["answer"], made["wrong"], made["explanation"],
                                made.get("fmt", "{}")))
            number += 1
    number = 1501
    for round_ in range(3):
        for template in DS_TEMPLATES:
            questions.append(ds(number, fresh(template)))
            number += 1
    OUT.write_text(json.dumps(questions, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print(f"wrote {len(questions)} questions to {OUT}")


if __name__ == "__main__":
    main()
