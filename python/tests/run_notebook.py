"""Executes a notebook in its own folder with Debian's kernel and fails on any error; the
notebook file itself is left as it is (stored without outputs)."""
import os
import sys

import nbformat
from nbclient import NotebookClient

path = os.path.abspath(sys.argv[1])
notebook = nbformat.read(path, as_version=4)
stored = [c for c in notebook.cells if c.get("outputs") or c.get("execution_count")]
if stored:
    sys.exit(f"{path}: {len(stored)} cells hold outputs; store the notebook without them")
NotebookClient(notebook, timeout=300, kernel_name="python3",
               resources={"metadata": {"path": os.path.dirname(path)}}).execute()
print(f"{path}: {len(notebook.cells)} cells ran without error")
