"""An app that treats the link badly, and then asks a lot of it."""

import unittest

import link


class TheLink(unittest.TestCase):
    def test_it_bears_every_way_to_treat_it_and_the_host_grows_by_nothing(self):
        figures, failures = link.play("short", seed=3, seconds=120, rounds=1)
        self.assertEqual(failures, [])
        self.assertGreater(figures["requests"], link.PER_SECOND)


if __name__ == "__main__":
    unittest.main()
