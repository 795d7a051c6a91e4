<!DOCTYPE html>
<html lang="en">
<head>
<title>Tessmark coding statistics</title>
<style>
  body { font-family: "Segoe UI", "Noto Sans", Helvetica, Arial, sans-serif; margin: 2em; color: #222; }
  h1 { font-weight: 600; font-size: 1.5em; margin-bottom: 0.2em; }
  p.summary { color: #555; margin-top: 0; }
  table { border-collapse: collapse; width: 100%; font-size: 0.95em; }
  th { text-align: left; border-bottom: 2px solid #888; padding: 0.4em 0.6em; }
  td { vertical-align: top; border-bottom: 1px solid #ddd; padding: 0.4em 0.6em; }
  tr.o { background: #f6f6f6; }
  td.no { color: #888; width: 2em; }
  td.n { font-weight: 600; white-space: nowrap; }
  td.t { font-family: monospace; white-space: nowrap; }
  td.f, td.co { text-align: right; width: 5em; }
  td.c { color: #333; }
  footer { margin-top: 2em; font-size: 0.85em; color: #777; }
</style>
</head>
<body>
<h1>Coding statistics</h1>
<p class="summary">{@hit} of {@item} codes have at least one segment.</p>
<table>
<tr><th>#</th><th>Code</th><th>Tags</th><th>Segments</th><th>Distinct</th><th>Segment texts (count)</th></tr>
{@table}
</table>
<footer>{@copy}<br>{@author}</footer>
</body>
</html>
