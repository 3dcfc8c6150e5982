"""Rasterising SVG documents with librsvg's rsvg-convert, many at a time."""

import io
import subprocess
from concurrent.futures import ThreadPoolExecutor

from PIL import Image


def rasterise(svg_text, width, height):
    png = subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-f", "png"],
                         input=svg_text.encode("utf-8"), capture_output=True, check=True).stdout
    image = Image.open(io.BytesIO(png))
    image.load()
    return image.convert("RGBA")


def rasterise_all(jobs, workers=8):
    """jobs: list of (key, svg_text, width, height); returns {key: image}."""
    with ThreadPoolExecutor(max_workers=workers) as pool:
        images = pool.map(lambda job: rasterise(job[1], job[2], job[3]), jobs)
        return {job[0]: image for job, image in zip(jobs, images)}
