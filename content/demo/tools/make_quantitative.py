#!/usr/bin/env python3
"""Writes questions/quantitative_generated.json: problem-solving and data
sufficiency questions made from templates, three variants of each.

The variants are chosen by hand in the tables below, not drawn at random, so
that an editor controls what a student sees:
- the three variants of a template differ in every number (no parameter value
  and no answer is shared) and, where the template allows, in their setting;
- quantities are plausible for their setting;
- the correct choice of a problem-solving question sits at the position its
  variant names, so that keys spread evenly over the five positions. Choices
  stay in ascending order: the generator picks the wrong values (typical
  slips first, then near values) so that the answer lands where it should;
- no single fraction or decimal stands out among whole numbers: a lone
  non-whole wrong value is dropped, a non-whole answer gets non-whole
  company, and a fraction written as a/b appears only when the answer is one.

Each question keeps its template name and parameters;
tests/server/tst_server_demo_questions.cpp recomputes every answer from them
with code of its own, and tests/content checks the variants against each other.
Question numbers are fixed: problem solving from 1001, data sufficiency from
1501, one round of all templates after the other.

Run from anywhere:  python3 content/demo/tools/make_quantitative.py
"""

import itertools
import json
import math
from fractions import Fraction
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "questions" / "quantitative_generated.json"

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


def is_whole(value):
    return Fraction(value).denominator == 1


def fill_step(answer):
    """The distance between near values around an answer. A non-whole answer
    steps by whole units, so its near values keep its fractional part."""
    if not is_whole(answer):
        return Fraction(1)
    size = abs(answer)
    for limit, step in ((12, 1), (40, 2), (100, 5), (400, 10), (1000, 20), (4000, 40)):
        if size <= limit:
            return Fraction(step)
    return Fraction(100)


def pick_values(answer, slips, position, excluded):
    """The answer and four wrong values: slips first, then near values; the
    second list holds the slips that were used."""
    usable = []
    for value in slips:
        value = Fraction(value)
        if value <= 0 or value == answer or value in usable or value in excluded:
            continue
        if "/" in number_text(value) and "/" not in number_text(answer):
            continue  # a fraction among whole numbers and decimals would stand out
        usable.append(value)
    below = [v for v in usable if v < answer][:position - 1]
    above = [v for v in usable if v > answer][:5 - position]
    used = below + above
    step = fill_step(answer)
    for side, need, sign in ((below, position - 1, -1), (above, 5 - position, 1)):
        offset = 1
        while len(side) < need:
            candidate = answer + sign * step * offset
            assert candidate > 0, f"no room below {answer} for position {position}"
            if candidate not in side and candidate not in excluded:
                side.append(candidate)
            offset += 1
    return sorted(below + above + [answer]), used


def five_choices(answer, slips, position, fmt="{}"):
    """The answer at the 1-based position among five ascending values: typical
    slips first (in the order given), then near values on the side that still
    needs some. Exactly one non-whole value among whole ones would stand out,
    so such a lone value is replaced (a wrong one) or given company (the
    answer)."""
    answer = Fraction(answer)
    excluded = set()
    while True:
        values, used = pick_values(answer, slips, position, excluded)
        odd = [v for v in values if not is_whole(v)]
        if len(odd) != 1:
            break
        if odd[0] != answer:
            excluded.add(odd[0])
        else:
            whole_slips = [v for v in used if is_whole(v)]
            assert whole_slips, f"{answer} is the only non-whole choice"
            excluded.add(whole_slips[-1])
    texts = [fmt.format(number_text(v)) for v in values]
    texts = ["1 hour" if text == "1 hours" else text for text in texts]
    assert values.index(answer) + 1 == position
    return texts, position


def fills_needed(answer, slips, position):
    """How many near values a position needs: an editor choosing a variant's
    position prefers one its slips fill on their own."""
    values, used = pick_values(Fraction(answer), slips, position, set())
    return 4 - len(used)


# ---- problem solving --------------------------------------------------------
# Each template takes one variant (its parameters, its setting and the
# position of its key) and returns the question without its choices.

def percent_chain(v):
    price, up, down, item = v["price"], v["up"], v["down"], "A " + v["setting"]
    raised = Fraction(price * (100 + up), 100)
    final = raised * (100 - down) / 100
    factor = Fraction((100 + up) * (100 - down), 10000)
    if factor == 1:
        why = (f"Here the two changes cancel exactly, because {100 + up}/100 × {100 - down}/100 = 1: the fall is "
               f"taken of the raised price, which is larger. Subtracting the percentages would suggest a net "
               f"change of {up - down} percent, which is wrong.")
    else:
        net = (factor - 1) * 100
        direction = "above" if net > 0 else "below"
        why = (f"The two percentages are taken of different amounts, so they neither add nor cancel: "
               f"{100 + up}/100 × {100 - down}/100 = {number_text(factor * 100)}/100, and the price ends "
               f"{number_text(abs(net))} percent {direction} where it began.")
    return dict(text=f"{item} cost ${price}. The shop raised the price by {up} percent and later lowered the new price by {down} percent. What was the final price?",
                answer=final,
                slips=[price * Fraction(100 + up - down, 100), price, price * Fraction(100 + up, 100),
                       price * Fraction(100 - down, 100), price * Fraction(100 - up + down, 100)],
                fmt="${}",
                explanation=f"After the rise the price is {price} × {100 + up}/100 = {number_text(raised)} dollars. "
                            f"Lowering that by {down} percent leaves {number_text(raised)} × {100 - down}/100 = "
                            f"{number_text(final)} dollars. {why}")


def average_needed(v):
    n, mean, target = v["tests"], v["mean"], v["target"]
    text, units = {
        "test scores": ("Mira's average score on her first {n} tests was {mean}. What score must she get on test number {next} to raise her average over all {next} tests to {target}?", "tests"),
        "bowling": ("Kofi's average score over his first {n} bowling games of the season is {mean}. What must he score in his next game to raise his average over all {next} games to {target}?", "games"),
        "bakery": ("A baker sold an average of {mean} loaves a day on the first {n} days of a week. How many loaves must she sell on day {next} to raise the daily average over the {next} days to {target}?", "days"),
    }[v["setting"]]
    needed = target * (n + 1) - n * mean
    return dict(text=text.format(n=n, mean=mean, target=target, next=n + 1),
                answer=needed,
                slips=[target + (target - mean), target, needed - (target - mean), needed + (target - mean), needed + n],
                explanation=f"For an average of {target} over {n + 1} {units}, the total must be {n + 1} × {target} = "
                            f"{(n + 1) * target}. The first {n} {units} total {n} × {mean} = {n * mean}, so the last "
                            f"must bring {(n + 1) * target} - {n * mean} = {needed}. Put differently, it must make up "
                            f"{target - mean} for each of the {n} earlier {units} and reach {target} itself.")


def linear_equation(v):
    a, b, c = v["a"], v["b"], v["c"]
    x = Fraction(c - b, a)
    return dict(text=f"If {a}x + {b} = {c}, what is the value of x?",
                answer=x, slips=[Fraction(c + b, a), x + 1, x - 1, x + 2, Fraction(c, a)],
                explanation=f"Take {b} from both sides: {a}x = {c - b}. Divide both sides by {a}: x = {number_text(x)}. "
                            f"Check: {a} × {number_text(x)} + {b} = {c}.")


def work_together(v):
    h1, h2 = v["first"], v["second"]
    workers, job, doing = {
        "pumps": (("pump", "pumps"), "fill an empty tank", "to fill the tank"),
        "printers": (("printer", "printers"), "print a batch of leaflets", "to print the batch"),
        "painters": (("painter", "painters"), "paint a fence", "to paint the fence"),
    }[v["setting"]]
    together = Fraction(h1 * h2, h1 + h2)
    rate = Fraction(h1 + h2, h1 * h2)
    return dict(text=f"Working alone, one {workers[0]} can {job} in {h1} hours and a second {workers[0]} can do it in {h2} hours. Working together at these rates, how many hours do the two {workers[1]} need {doing}?",
                answer=together,
                slips=[Fraction(h1 + h2, 2), Fraction(h1 + h2, 4), h2 - h1, Fraction(h1, 2), h1 - 1],
                fmt="{} hours",
                explanation=f"In one hour the two do 1/{h1} + 1/{h2} = {rate.numerator}/{rate.denominator} of the job, so "
                            f"the whole job takes 1 ÷ {rate.numerator}/{rate.denominator} = {number_text(together)} hours. Averaging the two "
                            f"times is a common mistake: working together must be quicker than the faster one alone.")


def rectangle_area(v):
    perimeter, length = v["perimeter"], v["length"]
    what, unit = {
        "rectangle": ("A rectangle", "metres"),
        "vegetable garden": ("A rectangular vegetable garden", "metres"),
        "classroom": ("The rectangular floor of a classroom", "metres"),
    }[v["setting"]]
    width = perimeter // 2 - length
    return dict(text=f"{what} has a perimeter of {perimeter} {unit} and a length of {length} {unit}. What is its area, in square {unit}?",
                answer=length * width,
                slips=[length * (perimeter // 2), (perimeter // 4) ** 2, length * (perimeter - 2 * length),
                       (length + 1) * width, length * (width + 1)],
                explanation=f"Half the perimeter is the length plus the width: {perimeter // 2} = {length} + width, so "
                            f"the width is {width} {unit}. The area is {length} × {width} = {length * width} square "
                            f"{unit}. Taking the whole perimeter minus the length as the width is the usual slip.")


def round_trip_speed(v):
    v1, v2 = v["out"], v["back"]
    opening = {
        "cyclist": "A cyclist rides from her home down to a lake at {out} km per hour and rides back up the same road at {back} km per hour.",
        "driver": "A driver goes to the next town at {out} km per hour in heavy traffic and comes back on the same road at {back} km per hour.",
        "boat": "A motor boat travels downstream at {out} km per hour and returns upstream the same distance at {back} km per hour.",
    }[v["setting"]]
    mean = Fraction(2 * v1 * v2, v1 + v2)
    return dict(text=f"{opening.format(out=v1, back=v2)} What is the average speed for the whole trip, in km per hour?",
                answer=mean,
                slips=[Fraction(v1 + v2, 2), Fraction(v1 * v2, v1 + v2), min(v1, v2), max(v1, v2)],
                explanation=f"Call the distance one way d. The trip out takes d/{v1} hours and the trip back d/{v2} "
                            f"hours, so the whole distance of 2d takes d/{v1} + d/{v2} hours. The average speed is 2d "
                            f"divided by that time: 2 × {v1} × {v2} / ({v1} + {v2}) = {number_text(mean)} km per hour. It "
                            f"is below the plain average of {number_text(Fraction(v1 + v2, 2))} because more of the time "
                            f"is spent at the lower speed.")


def exponent_product(v):
    base, a, b, c = v["base"], v["a"], v["b"], v["c"]
    n = a + b - c
    return dict(text=f"If {base}@+{a} × {base}@+{b} / {base}@+{c} = {base}@+n , what is the value of n?",
                answer=n, slips=[a * b - c, a + b + c, Fraction(a * b, c), n + 2, a - b + c],
                explanation=f"Multiplying powers of the same base adds the exponents and dividing subtracts them: "
                            f"n = {a} + {b} - {c} = {n}. Multiplying the exponents ({a} × {b}) is the usual slip.")


def ratio_share(v):
    a, b, total = v["first"], v["second"], v["total"]
    opening, larger_who = {
        "partners": ("Two partners share a profit of ${total} in the ratio {a} : {b}.", "the partner with the larger share"),
        "sisters": ("Two sisters share a prize of ${total} in the ratio {a} : {b}.", "the sister with the larger share"),
        "club": ("A club divides ${total} between its junior and senior teams in the ratio {a} : {b}.", "the senior team"),
    }[v["setting"]]
    part = total // (a + b)
    larger = part * max(a, b)
    return dict(text=f"{opening.format(total=total, a=a, b=b)} How many dollars does {larger_who} receive?",
                answer=larger,
                slips=[part * min(a, b), total // 2, Fraction(total * max(a, b), 10), larger + part, total - part],
                fmt="${}",
                explanation=f"The ratio splits the money into {a} + {b} = {a + b} equal parts of {total} / {a + b} = "
                            f"{part} dollars. The larger share is {max(a, b)} parts: {max(a, b)} × {part} = {larger} "
                            f"dollars.")


def median_list(v):
    values = v["values"]
    lead = {
        "numbers": "What is the median of the following numbers?",
        "homework": "Eight students recorded how many minutes they spent on their homework. What is the median of their times, in minutes?",
        "temperatures": "The highest temperatures of six days, in degrees Celsius, were as follows. What is the median of these temperatures?",
    }[v["setting"]]
    size = len(values)
    ordered = sorted(values)
    if size % 2:
        median = Fraction(ordered[size // 2])
        how = f"the median is the middle one, the {size // 2 + 1}th: {number_text(median)}"
    else:
        median = Fraction(ordered[size // 2 - 1] + ordered[size // 2], 2)
        how = (f"the median is the average of the two middle values, ({ordered[size // 2 - 1]} + "
               f"{ordered[size // 2]}) / 2 = {number_text(median)}")
    mean = Fraction(sum(values), size)
    return dict(text=f"{lead}\n{', '.join(str(x) for x in values)}",
                answer=median,
                slips=[values[size // 2], mean, ordered[size // 2], ordered[size // 2 - 1], ordered[size // 2 + 1],
                       values[size // 2 + 1], Fraction(ordered[0] + ordered[-1], 2), median + 1],
                explanation=f"In order the values are {', '.join(str(x) for x in ordered)}. There are {size} of them, "
                            f"so {how}. Taking the middle of the list as it is printed, before sorting, is the usual "
                            f"slip.")


def sequence_term(v):
    first, step, k = v["first"], v["step"], v["term"]
    term = first + (k - 1) * step
    return dict(text=f"In a sequence a@-1 = {first} and a@-n = a@-n-1 + {step} for every n greater than 1. What is a@-{k} ?",
                answer=term, slips=[first + k * step, k * step, first * k, term - step, term + 1],
                explanation=f"Each term is {step} more than the one before, so a@-{k} is the first term plus {k - 1} "
                            f"steps: {first} + {k - 1} × {step} = {term}. Counting {k} steps instead of {k - 1} gives "
                            f"{first + k * step}.")


def circle_area(v):
    c = v["circumference"]
    what, unit = {
        "circle": ("A circle", "centimetres"),
        "pond": ("A circular pond", "metres"),
        "rug": ("A round rug", "metres"),
    }[v["setting"]]
    r = c // 2
    return dict(text=f"{what} has a circumference of {c}π {unit}. What is its area, in square {unit}?",
                answer=r * r, slips=[4 * r * r, 2 * r, 2 * r * r, r, Fraction(r * r, 2)],
                fmt="{}π",
                explanation=f"The circumference is 2πr, so 2πr = {c}π and r = {r}. The area is πr@+2 = {r * r}π "
                            f"square {unit}. Using the diameter, {c}, as the radius gives {c * c}π, four times too much.")


def simple_interest(v):
    principal, rate, years = v["principal"], v["rate"], v["years"]
    text, after = {
        "account": ("An account pays simple interest of {rate} percent a year. If ${principal} is deposited and nothing is taken out, how many dollars does the account hold after {years} years?", "the account earns"),
        "loan": ("Leo borrows ${principal} at simple interest of {rate} percent a year and repays everything, with the interest, at the end of {years} years. How many dollars does he repay?", "the loan costs"),
        "bond": ("A savings bond of ${principal} pays simple interest of {rate} percent a year. How many dollars is the bond worth, with its interest, after {years} years?", "the bond earns"),
    }[v["setting"]]
    yearly = principal * rate // 100
    total = principal + yearly * years
    return dict(text=text.format(principal=principal, rate=rate, years=years),
                answer=total,
                slips=[yearly * years, principal + yearly, total + yearly, principal + yearly * (years - 1), total - yearly * 2],
                fmt="${}",
                explanation=f"Each year {after} {rate} percent of {principal}, which is {yearly} dollars. In {years} "
                            f"years that is {years} × {yearly} = {yearly * years} dollars, so the total is {principal} + "
                            f"{yearly * years} = {total} dollars. Simple interest is always taken of the first amount.")


def consecutive_sum(v):
    count, total = v["count"], v["sum"]
    start = (total - count * (count - 1) // 2) // count
    largest = start + count - 1
    return dict(text=f"The sum of {count} consecutive integers is {total}. What is the largest of them?",
                answer=largest, slips=[start, largest + 1, Fraction(total, count), largest - 1, start + count],
                explanation=f"Call the smallest integer m. The sum is m + (m + 1) + ... + (m + {count - 1}) = {count}m + "
                            f"{count * (count - 1) // 2}. So {count}m = {total - count * (count - 1) // 2}, m = {start}, "
                            f"and the largest is {start} + {count - 1} = {largest}. The smallest, {start}, is the trap.")


def mixture(v):
    x, a, y, b = v["firstLitres"], v["firstPercent"], v["secondLitres"], v["secondPercent"]
    who, stuff, what = {
        "acid": ("A chemist", "a solution", "acid"),
        "juice": ("A juice maker", "a drink", "fruit juice"),
        "plant food": ("A gardener", "a plant food", "nitrogen"),
    }[v["setting"]]
    result = Fraction(x * a + y * b, x + y)
    first, second = Fraction(x * a, 100), Fraction(y * b, 100)
    return dict(text=f"{who} mixes {x} litres of {stuff} that is {a} percent {what} with {y} litres of {stuff} that is {b} percent {what}. What percent of the mixture is {what}?",
                answer=result,
                slips=[Fraction(a + b, 2), first + second, result + 5, Fraction(a + b, 2) + 5, result - 5],
                fmt="{} percent",
                explanation=f"The first holds {number_text(first)} litres of {what} and the second "
                            f"{number_text(second)} litres, {number_text(first + second)} litres in all, in {x + y} "
                            f"litres of mixture. That is {number_text(first + second)} / {x + y} = "
                            f"{number_text(result)} percent. The plain average of the two percentages, "
                            f"{number_text(Fraction(a + b, 2))}, would ignore the different amounts.")


def committees(v):
    n, k = v["people"], v["chosen"]
    text, things = {
        "committee": ("In how many different ways can a committee of {k} be chosen from a club of {n} members, if the order of choosing does not matter?", "members"),
        "novels": ("Nadia owns {n} novels she has not read and will take {k} of them on holiday. How many different sets of {k} novels can she take?", "novels"),
        "pizza": ("A pizza shop offers {n} toppings. How many different pizzas with exactly {k} different toppings can it make, if the order of the toppings does not matter?", "toppings"),
    }[v["setting"]]
    ordered = math.perm(n, k)
    orders = math.factorial(k)
    answer = math.comb(n, k)
    picks = " × ".join(str(n - i) for i in range(k))
    order_product = " × ".join(str(k - i) for i in range(k))
    return dict(text=text.format(n=n, k=k),
                answer=answer, slips=[ordered, Fraction(ordered, k), math.comb(n, k + 1), n * k, n ** 2, math.comb(n, k - 1), math.comb(n - 1, k)],
                explanation=f"Picking the {things} one after another gives {picks} = {ordered} ordered choices. Each "
                            f"group of {k} is counted once for each of its {order_product} = {orders} orders, so there "
                            f"are {ordered} / {orders} = {answer} groups. "
                            + ("Forgetting to divide is the usual slip." if k == 2 else
                               f"Forgetting to divide, or dividing by {k} instead of {orders}, are the usual slips."))


def root_difference(v):
    s, p = v["sum"], v["product"]
    disc = math.isqrt(s * s - 4 * p)
    r1, r2 = (s + disc) // 2, (s - disc) // 2
    sign_s = f"- {s}x " if s > 0 else (f"+ {-s}x " if s < 0 else "")
    sign_p = f"+ {p}" if p > 0 else f"- {-p}"
    equation = f"x@+2 {sign_s}{sign_p} = 0"
    second = f"(x - {r2})" if r2 > 0 else f"(x + {-r2})"
    return dict(text=f"The equation {equation} has two solutions. What is the larger solution minus the smaller one?",
                answer=r1 - r2, slips=[abs(s), abs(p), r1, r1 + abs(r2) + 2, abs(r1 + r2)],
                explanation=f"The equation factors as (x - {r1}){second} = 0, so the solutions are {r1} and {r2}. "
                            f"Their difference is {r1} - {r2 if r2 > 0 else f'({r2})'} = {r1 - r2}. The sum of the solutions, {s}, and their "
                            f"product, {p}, can be read off the equation, but neither is the difference.")


# Template, subject, level (see content/demo/README.md, "Levels"), variants.
# A variant: its parameters and its setting (both recorded in "params"), the
# position of its key, and its own level when it differs from the template's
# (a median of an even count of numbers takes one step more).
PS_TEMPLATES = [
    (percent_chain, "Arithmetic", 3, [
        dict(price=240, up=20, down=25, setting="jacket", pos=1),
        dict(price=400, up=25, down=20, setting="bicycle", pos=4),
        dict(price=160, up=50, down=30, setting="floor lamp", pos=5),
    ]),
    (average_needed, "Statistics", 2, [
        dict(tests=4, mean=75, target=78, setting="test scores", pos=5),
        dict(tests=5, mean=150, target=154, setting="bowling", pos=4),
        dict(tests=3, mean=120, target=126, setting="bakery", pos=3),
    ]),
    (linear_equation, "Algebra", 1, [
        dict(a=7, b=9, c=72, pos=3),
        dict(a=4, b=13, c=45, pos=1),
        dict(a=6, b=5, c=71, pos=2),
    ]),
    (work_together, "Word Problems", 3, [
        dict(first=3, second=6, setting="pumps", pos=2),
        dict(first=10, second=15, setting="printers", pos=1),
        dict(first=6, second=9, setting="painters", pos=3),
    ]),
    (rectangle_area, "Geometry", 2, [
        dict(perimeter=28, length=9, setting="rectangle", pos=1),
        dict(perimeter=36, length=12, setting="vegetable garden", pos=2),
        dict(perimeter=34, length=10, setting="classroom", pos=3),
    ]),
    (round_trip_speed, "Word Problems", 4, [
        dict(out=24, back=12, setting="cyclist", pos=4),
        dict(out=40, back=60, setting="driver", pos=3),
        dict(out=30, back=20, setting="boat", pos=2),
    ]),
    (exponent_product, "Algebra", 2, [
        dict(base=3, a=5, b=4, c=3, pos=1),
        dict(base=2, a=3, b=8, c=2, pos=2),
        dict(base=5, a=9, b=3, c=7, pos=3),
    ]),
    (ratio_share, "Arithmetic", 2, [
        dict(first=2, second=3, total=600, setting="partners", pos=5),
        dict(first=3, second=4, total=840, setting="sisters", pos=4),
        dict(first=4, second=5, total=540, setting="club", pos=2),
    ]),
    (median_list, "Statistics", 1, [
        dict(values=[21, 7, 13, 9, 3, 14, 22], setting="numbers", pos=4),
        dict(values=[35, 27, 25, 8, 28, 30, 23, 38], setting="homework", pos=5, level=2),
        dict(values=[18, 24, 21, 15, 26, 19], setting="temperatures", pos=1, level=2),
    ]),
    (sequence_term, "Algebra", 2, [
        dict(first=2, step=3, term=12, pos=2),
        dict(first=5, step=4, term=10, pos=4),
        dict(first=7, step=6, term=15, pos=1),
    ]),
    (circle_area, "Geometry", 3, [
        dict(circumference=10, setting="circle", pos=3),
        dict(circumference=14, setting="pond", pos=3),
        dict(circumference=6, setting="rug", pos=3),
    ]),
    (simple_interest, "Arithmetic", 2, [
        dict(principal=2000, rate=6, years=3, setting="account", pos=4),
        dict(principal=500, rate=5, years=4, setting="loan", pos=5),
        dict(principal=1200, rate=4, years=5, setting="bond", pos=3),
    ]),
    (consecutive_sum, "Algebra", 3, [
        dict(count=7, sum=182, pos=4),
        dict(count=5, sum=80, pos=5),
        dict(count=6, sum=255, pos=3),
    ]),
    (mixture, "Word Problems", 4, [
        dict(firstLitres=20, firstPercent=30, secondLitres=30, secondPercent=40, setting="acid", pos=5),
        dict(firstLitres=30, firstPercent=20, secondLitres=20, secondPercent=50, setting="juice", pos=2),
        dict(firstLitres=40, firstPercent=10, secondLitres=10, secondPercent=60, setting="plant food", pos=1),
    ]),
    (committees, "Arithmetic", 3, [
        dict(people=9, chosen=2, setting="committee", pos=1),
        dict(people=8, chosen=3, setting="novels", pos=5),
        dict(people=7, chosen=4, setting="pizza", pos=4),
    ]),
    (root_difference, "Algebra", 3, [
        dict(sum=13, product=36, pos=1),
        dict(sum=0, product=-25, pos=2),
        dict(sum=5, product=-24, pos=3),
    ]),
]


# ---- data sufficiency ------------------------------------------------------

def sufficiency(domain, question, first, second):
    """The choice (1..5) a brute force over the domain gives."""
    def answers(condition):
        return {question(point) for point in domain if condition(point)}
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


def ds_sum_difference(v):
    s, d = v["sum"], v["difference"]
    x, y = (s + d) // 2, (s - d) // 2
    return dict(question="What is the value of x?", statements=[f"x + y = {s}", f"x - y = {d}"],
                domain=PAIRS, ask=lambda p: p[0],
                first=lambda p: p[0] + p[1] == s, second=lambda p: p[0] - p[1] == d,
                explanation=f"Statement (1) allows x = {x}, y = {y} but also x = {x + 1}, y = {y - 1}, so it is not "
                            f"enough; statement (2) alone has the same problem. Together, adding the two equations "
                            f"gives 2x = {s + d}, so x = {x}. The statements are enough together but not alone.")


def ds_square_or_linear(v):
    a, b, c, square = v["a"], v["b"], v["c"], v["square"]
    n = math.isqrt(square)
    return dict(question="n is a positive integer. What is the value of n?", statements=[f"{a}n + {b} = {c}", f"n@+2 = {square}"],
                domain=[(value,) for value in range(1, 61)], ask=lambda p: p[0],
                first=lambda p: a * p[0] + b == c, second=lambda p: p[0] * p[0] == square,
                explanation=f"Statement (1) is a linear equation with the single solution n = ({c} - {b}) / {a} = {n}, "
                            f"so it is enough. Statement (2) gives n = {n} or n = -{n}, but n is positive, so n = {n}: "
                            f"enough as well. Each statement alone answers the question.")


def ds_product_or_linear(v):
    product, add, total = v["product"], v["add"], v["total"]
    x = total - add
    y = product // x
    return dict(question="What is the value of x?", statements=[f"xy = {product}", f"x + {add} = {total}"],
                domain=PAIRS, ask=lambda p: p[0],
                first=lambda p: p[0] * p[1] == product, second=lambda p: p[0] + add == total,
                explanation_of=lambda product_first, linear_first: (
                    f"The statement xy = {product} fits x = {x}, y = {y} and also x = {y}, y = {x} (and negative "
                    f"pairs), so it is not enough. The statement x + {add} = {total} gives x = {total} - {add} = {x} "
                    f"at once. Only statement ({linear_first}) is needed."))


def ds_is_greater(v):
    d, s = v["difference"], v["sum"]
    relation = f"x is {d} more than y, so the answer is yes" if d > 0 else f"x is {-d} less than y, so the answer is no"
    return dict(question="Is x greater than y?", statements=[f"x - y = {d}", f"x + y = {s}"],
                domain=PAIRS, ask=lambda p: p[0] > p[1],
                first=lambda p: p[0] - p[1] == d, second=lambda p: p[0] + p[1] == s,
                explanation_of=lambda difference, total: (
                    f"Statement ({difference}) says {relation} whatever the numbers are: enough. Statement ({total}) "
                    f"fits x = {s}, y = 0 and x = 0, y = {s}, which give different answers: not enough. Only "
                    f"statement ({difference}) is needed."))


def ds_same_equation(v):
    s, k = v["sum"], v["factor"]
    second = {"multiple": f"{k}x + {k}y = {k * s}", "y alone": f"{k}y = {k * s} - {k}x",
              "x alone": f"{k}x = {k * s} - {k}y"}[v["form"]]
    return dict(question="What is the value of x?", statements=[f"x + y = {s}", second],
                domain=PAIRS, ask=lambda p: p[0],
                first=lambda p: p[0] + p[1] == s, second=lambda p: k * p[0] + k * p[1] == k * s,
                explanation=f"Dividing statement (2) by {k} and rearranging gives x + y = {s}: it is statement (1) "
                            f"again, so together they still say only that x + y = {s}. Both x = 0, y = {s} and x = 1, "
                            f"y = {s - 1} fit, so the statements together are not enough. Two equations in two "
                            f"unknowns are enough only when neither is a multiple of the other.")


def ds_ages(v):
    k, total = v["times"], v["total"]
    older, introduced, younger = {
        "siblings": ("Ann", "her brother Ben", "Ben"),
        "mother and son": ("Mrs Okafor", "her son Tom", "Tom"),
        "aunt and niece": ("Aunt Rosa", "her niece Lina", "Lina"),
    }[v["setting"]]
    young = total // (k + 1)
    times = {2: "twice", 3: "three times", 4: "four times"}[k]
    return dict(question=f"{older} is older than {introduced}. How old is {older}?",
                statements=[f"{older} is {times} as old as {younger}.", f"Together {older} and {younger} are {total} years old."],
                domain=[(a, b) for a in range(1, 101) for b in range(1, 101) if a > b], ask=lambda p: p[0],
                first=lambda p: p[0] == k * p[1], second=lambda p: p[0] + p[1] == total,
                explanation=f"Statement (1) allows ages {k * 10} and 10, or {k * 11} and 11, so it is not enough. "
                            f"Statement (2) allows many ways to split {total} years. Together: the older age is {k} "
                            f"times the younger and the two add up to {total}, so {k + 1} times the younger age is "
                            f"{total}: {younger} is {young} and {older} is {k * young}.")


def ds_remainder(v):
    r, r4 = v["byTwelve"], v["byFour"]
    fits = [n for n in range(1, 100) if n % 4 == r4]
    low = fits[0]
    other = next(n for n in fits if n % 6 != low % 6)
    return dict(question="n is a positive integer less than 100. What is the remainder when n is divided by 6?",
                statements=[f"When n is divided by 12, the remainder is {r}.", f"When n is divided by 4, the remainder is {r4}."],
                domain=[(value,) for value in range(1, 100)], ask=lambda p: p[0] % 6,
                first=lambda p: p[0] % 12 == r, second=lambda p: p[0] % 4 == r4,
                explanation_of=lambda twelve, four: (
                    f"Statement ({twelve}): n = 12k + {r}, and since 12k is a multiple of 6, n leaves the same "
                    f"remainder as {r} when divided by 6" + (f", which is {r % 6}" if r >= 6 else "") + f": enough. Statement ({four}) fits n = {low} (remainder "
                    f"{low % 6}) and n = {other} (remainder {other % 6}), so it is not enough: 4 is not a multiple of "
                    f"6. Only statement ({twelve}) is needed."))


def ds_mean(v):
    s, z = v["sum"], v["z"]
    question, first, second, what = {
        "numbers": ("What is the average (arithmetic mean) of x, y and z?", "x + y = {s}", "z = {z}", "numbers"),
        "parcels": ("Three parcels weigh a whole number of kilograms each. What is their average weight, in kilograms?",
                    "The first two parcels weigh {s} kilograms together.", "The third parcel weighs {z} kilograms.", "weights"),
        "children": ("What is the average age, in years, of three children?",
                     "The two older children are {s} years old together.", "The youngest child is {z} years old.", "ages"),
    }[v["setting"]]
    return dict(question=question, statements=[first.format(s=s), second.format(z=z)],
                domain=list(itertools.product(range(0, 41), repeat=3)), ask=lambda p: Fraction(p[0] + p[1] + p[2], 3),
                first=lambda p: p[0] + p[1] == s, second=lambda p: p[2] == z,
                explanation=f"The average is the sum of the three {what} divided by 3, so the question asks for the "
                            f"sum. Statement (1) leaves the third open and statement (2) leaves the first two open, so "
                            f"neither is enough alone. Together the sum is {s} + {z} = {s + z} and the average is "
                            f"{number_text(Fraction(s + z, 3))}.")


DS_TEMPLATES = [
    (ds_sum_difference, "Algebra", 2, [
        dict(sum=18, difference=-4), dict(sum=16, difference=8), dict(sum=26, difference=14),
    ]),
    (ds_square_or_linear, "Algebra", 3, [
        dict(a=5, b=1, c=36, square=49), dict(a=2, b=9, c=21, square=36), dict(a=3, b=5, c=32, square=81),
    ]),
    (ds_product_or_linear, "Algebra", 1, [
        dict(product=24, add=9, total=13), dict(product=35, add=6, total=11, order="swapped"),
        dict(product=36, add=13, total=22),
    ]),
    (ds_is_greater, "Algebra", 2, [
        dict(difference=5, sum=17), dict(difference=3, sum=15, order="swapped"), dict(difference=-6, sum=10),
    ]),
    (ds_same_equation, "Algebra", 4, [
        dict(sum=8, factor=5, form="multiple"), dict(sum=15, factor=3, form="y alone"),
        dict(sum=12, factor=2, form="x alone"),
    ]),
    (ds_ages, "Word Problems", 3, [
        dict(times=2, total=42, setting="siblings"),
        dict(times=4, total=40, setting="mother and son"),
        dict(times=3, total=36, setting="aunt and niece"),
    ]),
    (ds_remainder, "Arithmetic", 4, [
        dict(byTwelve=5, byFour=1), dict(byTwelve=10, byFour=2, order="swapped"), dict(byTwelve=7, byFour=3),
    ]),
    (ds_mean, "Statistics", 2, [
        dict(sum=26, z=4, setting="numbers"),
        dict(sum=20, z=13, setting="parcels"),
        dict(sum=14, z=7, setting="children"),
    ]),
]


def recorded(variant):
    """The parameters a question records: the variant without its key position
    and its level."""
    return {key: value for key, value in variant.items() if key not in ("pos", "level")}


def ps(number, template, subject, level, variant):
    made = template(variant)
    choices, correct = five_choices(made["answer"], made["slips"], variant["pos"], made.get("fmt", "{}"))
    return {
        "number": number, "section": "q", "type": "ps", "subject": subject, "level": variant.get("level", level),
        "text": made["text"], "choices": choices, "correct": correct, "explanation": made["explanation"],
        "template": template.__name__, "params": recorded(variant),
    }


def ds(number, template, subject, level, variant):
    made = template(variant)
    statements = list(made["statements"])
    first, second = made["first"], made["second"]
    swapped = variant.get("order") == "swapped"
    if swapped:
        statements.reverse()
        first, second = second, first
    correct = sufficiency(made["domain"], made["ask"], first, second)
    if "explanation_of" in made:
        explanation = made["explanation_of"](2, 1) if swapped else made["explanation_of"](1, 2)
    else:
        explanation = made["explanation"]
    text = f"{made['question']}\n(1) {statements[0]}\n(2) {statements[1]}"
    return {
        "number": number, "section": "q", "type": "ds", "subject": subject, "level": level,
        "text": text, "choices": DS_CHOICES, "correct": correct, "explanation": explanation,
        "template": template.__name__, "params": recorded(variant),
    }


def main():
    questions = []
    for start, templates, make in ((1001, PS_TEMPLATES, ps), (1501, DS_TEMPLATES, ds)):
        rounds = len(templates[0][3])
        for round_ in range(rounds):
            for index, (template, subject, level, variants) in enumerate(templates):
                number = start + round_ * len(templates) + index
                questions.append(make(number, template, subject, level, variants[round_]))
    OUT.write_text(json.dumps(questions, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print(f"wrote {len(questions)} questions to {OUT}")


if __name__ == "__main__":
    main()
